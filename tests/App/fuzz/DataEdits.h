#pragma once
// The input of the game-data fuzz target: a list of edits to attribute values of the
// sample data's XML files, one a line:
//   <file> <slot> <value>
// file: the path under the game folder ("res-common/weapons/weapons.xml"); slot: which
// attribute value of that file, counted in document order over the values the file
// offers (past its count it wraps around); value: the new text, to the end of the line.
// Lines naming no known file are skipped; the last edit of a slot wins. The text stays
// readable so that a finding can be read and written by hand. The values are written
// into the document escaped, so every edited file stays well formed. Header only.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace dataedits {

// One attribute value of a sample file.
struct Slot {
    size_t begin = 0, end = 0;  // the value's bytes in the sample text
    std::string element, attribute;
    // The elements around it, itself included, that have an id, name or type:
    // "wave[id=1]/warrior[name=Orc Warrior]".
    std::string owner;
    bool numeric = false;
};

struct DataFile {
    std::string path;   // as the input names it
    std::string group;  // the folder kind, for choosing files evenly
    std::string sample;
    std::vector<Slot> slots;
};

struct Edit {
    size_t file = 0;
    size_t slot = 0;
    std::string value;
};

inline bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':';
}

// The whole text a number to strtod (blanks around it allowed).
inline bool IsNumber(const std::string& text, double* value = nullptr) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double parsed = std::strtod(begin, &end);
    if (end == begin) return false;
    while (*end == ' ') ++end;
    if (*end != '\0') return false;
    if (value != nullptr) *value = parsed;
    return true;
}

// The attribute values of the document's elements in order; comments, processing
// instructions and declarations hold none. keep(element, attribute) chooses.
inline std::vector<Slot> ScanSlots(const std::string& text,
                                   const std::function<bool(const std::string&, const std::string&)>& keep) {
    std::vector<Slot> slots;
    std::vector<std::string> owners;  // one per open element
    size_t i = 0;
    const size_t n = text.size();
    auto skipTo = [&](const char* end) {
        const size_t at = text.find(end, i);
        i = at == std::string::npos ? n : at + std::strlen(end);
    };
    while (i < n) {
        if (text[i] != '<') {
            ++i;
        } else if (text.compare(i, 4, "<!--") == 0) {
            skipTo("-->");
        } else if (text.compare(i, 2, "<?") == 0) {
            skipTo("?>");
        } else if (text.compare(i, 2, "<!") == 0) {
            skipTo(">");
        } else if (text.compare(i, 2, "</") == 0) {
            if (!owners.empty()) owners.pop_back();
            skipTo(">");
        } else {
            ++i;
            const size_t nameStart = i;
            while (i < n && IsNameChar(text[i])) ++i;
            const std::string element = text.substr(nameStart, i - nameStart);
            std::string owner = owners.empty() ? std::string() : owners.back();
            std::vector<Slot> found;
            while (i < n && text[i] != '>' && text[i] != '/') {
                if (!IsNameChar(text[i])) {
                    ++i;
                    continue;
                }
                const size_t attrStart = i;
                while (i < n && IsNameChar(text[i])) ++i;
                const std::string attribute = text.substr(attrStart, i - attrStart);
                while (i < n && (text[i] == ' ' || text[i] == '=')) ++i;
                if (i >= n || (text[i] != '"' && text[i] != '\'')) break;
                const char quote = text[i++];
                const size_t valueStart = i;
                while (i < n && text[i] != quote) ++i;
                Slot slot;
                slot.begin = valueStart;
                slot.end = i;
                slot.element = element;
                slot.attribute = attribute;
                slot.numeric = IsNumber(text.substr(valueStart, i - valueStart));
                found.push_back(slot);
                if (i < n) ++i;
            }
            for (const Slot& slot : found)
                if (slot.attribute == "id" || slot.attribute == "name" || slot.attribute == "type") {
                    owner += (owner.empty() ? "" : "/") + element + "[" + slot.attribute + "=" +
                             text.substr(slot.begin, slot.end - slot.begin) + "]";
                    break;
                }
            for (Slot& slot : found) {
                slot.owner = owner;
                if (keep(slot.element, slot.attribute)) slots.push_back(slot);
            }
            const bool selfClosing = i < n && text[i] == '/';
            skipTo(">");
            if (!selfClosing) owners.push_back(owner);
        }
    }
    return slots;
}

// The value as attribute text: the five special characters as references, anything
// outside printable ASCII as '?' (a control character cannot be written in XML at all,
// and the files declare UTF-8, which a lone byte would break).
inline std::string EscapeValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c >= 0x20 && c < 0x7f ? c : '?'; break;
        }
    }
    return out;
}

// Only printable ASCII stays in a value of the input (it has to fit on its line).
inline void Printable(std::string& value) {
    for (char& c : value)
        if (c < 0x20 || c >= 0x7f) c = static_cast<char>('0' + static_cast<unsigned char>(c) % 10);
}

inline std::vector<Edit> Parse(const uint8_t* data, size_t size, const std::vector<DataFile>& files) {
    std::vector<Edit> edits;
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    while (at < text.size()) {
        size_t lineEnd = text.find('\n', at);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        const std::string line = text.substr(at, lineEnd - at);
        at = lineEnd + 1;
        const size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        const std::string path = line.substr(0, space);
        size_t file = 0;
        while (file < files.size() && files[file].path != path) ++file;
        if (file == files.size() || files[file].slots.empty()) continue;
        size_t i = space + 1;
        uint64_t slot = 0;
        bool digits = false;
        for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i, digits = true)
            slot = std::min<uint64_t>(slot * 10 + static_cast<uint64_t>(line[i] - '0'), UINT32_MAX);
        if (!digits || (i < line.size() && line[i] != ' ')) continue;
        Edit edit;
        edit.file = file;
        edit.slot = static_cast<size_t>(slot % files[file].slots.size());
        edit.value = i < line.size() ? line.substr(i + 1) : std::string();
        edits.push_back(edit);
    }
    return edits;
}

inline std::string Serialize(const std::vector<Edit>& edits, const std::vector<DataFile>& files) {
    std::string text;
    for (const Edit& edit : edits)
        text += files[edit.file].path + " " + std::to_string(edit.slot) + " " + edit.value + "\n";
    return text;
}

// The edits as an input of at most maxSize bytes: the last ones are dropped until it fits.
inline std::string SerializeWithin(std::vector<Edit>& edits, const std::vector<DataFile>& files, size_t maxSize) {
    std::string text = Serialize(edits, files);
    while (text.size() > maxSize && !edits.empty()) {
        edits.pop_back();
        text = Serialize(edits, files);
    }
    return text;
}

// The file's sample text with the edits of it in place.
inline std::string Apply(const DataFile& file, size_t index, const std::vector<Edit>& edits) {
    std::map<size_t, const std::string*> values;  // slot -> value, the last edit winning
    for (const Edit& edit : edits)
        if (edit.file == index) values[edit.slot] = &edit.value;
    std::string text;
    size_t copied = 0;
    for (const auto& entry : values) {
        const Slot& slot = file.slots[entry.first];
        text.append(file.sample, copied, slot.begin - copied);
        text += EscapeValue(*entry.second);
        copied = slot.end;
    }
    text.append(file.sample, copied, std::string::npos);
    return text;
}

// "res-common/weapons/weapons.xml #37 weapon[id=100] stats@value: 15 -> -1e30"
inline std::string Describe(const Edit& edit, const std::vector<DataFile>& files) {
    const DataFile& file = files[edit.file];
    const Slot& slot = file.slots[edit.slot];
    std::string shown = edit.value;
    if (shown.size() > 80) shown = shown.substr(0, 60) + "... (" + std::to_string(edit.value.size()) + " chars)";
    return file.path + " #" + std::to_string(edit.slot) + " " + slot.owner + " " + slot.element + "@" + slot.attribute +
           ": " + file.sample.substr(slot.begin, slot.end - slot.begin) + " -> " + shown;
}

// ---- mutation ----

typedef size_t (*ByteMutator)(uint8_t* data, size_t size, size_t maxSize);

// The edges of the readers' types, tried most.
const char* const kExtremeValues[] = {
    "2147483647", "-2147483648", "2147483648", "-2147483649", "2147483646", "-2147483647",
    "4294967296", "1e30",        "-1e30",      "1e39",        "-1e39",      "nan",
    "inf",        "-inf",        "1e-45",      "0",           "-1",
};

// clang-format off
const char* const kInterestingValues[] = {
    "0", "1", "-1", "2", "-2", "3", "4", "5", "-5", "10", "100", "127", "128", "-128", "-129", "255", "256", "1000",
    "32767", "32768", "-32768", "-32769", "65535", "65536", "-65536", "1000000", "16777216", "16777217",
    "1073741824", "2147483647", "2147483646", "-2147483648", "-2147483647", "2147483648", "-2147483649",
    "4294967295", "4294967296", "-4294967296", "9223372036854775807", "-9223372036854775808",
    "18446744073709551616", "1e9", "-1e9", "1e10", "-1e10", "1e20", "1e30", "-1e30", "1e38", "-1e38",
    "3.4028235e38", "3.4028236e38", "-3.4028236e38", "1e39", "-1e39", "1e300", "-1e300", "1e-30", "1e-38", "1e-39",
    "1.4e-45", "1e-45", "-1e-45", "1e-320", "0.1", "0.5", "-0.5", "0.999", "1.5", "-1.5", "2.5", "0.0001",
    "-0.0001", "nan", "NaN", "-nan", "inf", "-inf", "INF", "Infinity", "-Infinity", "0x7fffffff", "1e", "-", "+",
    ".", "", " ", "+1", "00000000001", "1,5", "1.5.5", "--1", "-0",
};
// clang-format on

struct Mutator {
    const std::vector<DataFile>& files;
    std::vector<std::vector<size_t>> groups;  // files by group
    std::minstd_rand rng;
    ByteMutator bytes;

    Mutator(const std::vector<DataFile>& all, unsigned seed, ByteMutator byteMutator)
        : files(all), rng(seed), bytes(byteMutator) {
        std::map<std::string, std::vector<size_t>> byGroup;
        for (size_t i = 0; i < files.size(); ++i)
            if (!files[i].slots.empty()) byGroup[files[i].group].push_back(i);
        for (const auto& entry : byGroup) groups.push_back(entry.second);
    }

    size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng() % n); }
    bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }

    // A group at random, a file of it, then a slot: mostly one holding a number.
    Edit NewEdit() {
        Edit edit;
        const std::vector<size_t>& group = groups[Below(groups.size())];
        edit.file = group[Below(group.size())];
        edit.slot = PickSlot(edit.file);
        edit.value = Value(edit);
        return edit;
    }

    // An attribute of the file first, each of its kinds ("stats@hp", "prices@buy") as
    // likely as another however often it occurs, then one of its values: a file of many
    // markers or weapons does not drown its rarer settings.
    size_t PickSlot(size_t file) {
        const std::vector<Slot>& slots = files[file].slots;
        const bool numeric = Chance(85);
        std::map<std::string, std::vector<size_t>> kinds;
        for (size_t i = 0; i < slots.size(); ++i)
            if (!numeric || slots[i].numeric) kinds[slots[i].element + "@" + slots[i].attribute].push_back(i);
        if (kinds.empty()) return Below(slots.size());
        auto kind = kinds.begin();
        std::advance(kind, static_cast<std::ptrdiff_t>(Below(kinds.size())));
        return kind->second[Below(kind->second.size())];
    }

    std::string SampleValue(size_t file, size_t slot) const {
        const Slot& s = files[file].slots[slot];
        return files[file].sample.substr(s.begin, s.end - s.begin);
    }

    static std::string Format(double value) {
        char text[64];
        if (std::fabs(value) < 1e18 && value == std::floor(value)) std::snprintf(text, sizeof text, "%.0f", value);
        else std::snprintf(text, sizeof text, "%.9g", value);
        return text;
    }

    std::string LongDigits() {
        std::string text = Chance(50) ? "-" : "";
        const size_t length = 10 + Below(Chance(50) ? 30 : 600);
        for (size_t i = 0; i < length; ++i) text += static_cast<char>('0' + Below(10));
        if (Chance(30)) text.insert(1 + Below(text.size() - 1), ".");
        if (Chance(20)) text += "e" + std::to_string(static_cast<int>(Below(80)) - 40);
        return text;
    }

    // A number near the current one, or at the edge of a type.
    std::string Arithmetic(const std::string& current) {
        double v = 0.0;
        if (!IsNumber(current, &v) || !std::isfinite(v)) v = static_cast<double>(Below(100));
        switch (Below(9)) {
            case 0: return Format(v + 1);
            case 1: return Format(v - 1);
            case 2: return Format(-v);
            case 3: return Format(v * 2);
            case 4: return Format(v * 1000);
            case 5: return Format(std::trunc(v / 2));
            case 6: return Format(v + static_cast<double>(Below(64)) - 32);
            case 7: return Format(2147483647.0 - v);
            default: return Format(v / 3);
        }
    }

    // The value of another slot of the same attribute name anywhere: ids, names and
    // files of other definitions.
    std::string Borrowed(const Edit& edit) {
        const std::string& name = files[edit.file].slots[edit.slot].attribute;
        std::vector<std::pair<size_t, size_t>> same;
        for (size_t f = 0; f < files.size(); ++f)
            for (size_t s = 0; s < files[f].slots.size(); ++s)
                if (files[f].slots[s].attribute == name) same.emplace_back(f, s);
        const std::pair<size_t, size_t> pick = same[Below(same.size())];
        return SampleValue(pick.first, pick.second);
    }

    std::string ByteMutated(std::string value) {
        const size_t maxSize = std::max<size_t>(value.size() * 2, 16);
        std::vector<uint8_t> buffer(value.begin(), value.end());
        buffer.resize(maxSize);
        const size_t size = bytes(buffer.data(), value.size(), maxSize);
        std::string out(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(std::min(size, maxSize)));
        Printable(out);
        return out;
    }

    std::string Value(const Edit& edit) {
        const std::string current = edit.value.empty() ? SampleValue(edit.file, edit.slot) : edit.value;
        const size_t roll = Below(100);
        if (roll < 35) return kExtremeValues[Below(sizeof kExtremeValues / sizeof kExtremeValues[0])];
        if (roll < 55) return kInterestingValues[Below(sizeof kInterestingValues / sizeof kInterestingValues[0])];
        if (roll < 72) return Arithmetic(current);
        if (roll < 80) return LongDigits();
        if (roll < 90) return Borrowed(edit);
        return ByteMutated(current);
    }

    void Mutate(std::vector<Edit>& edits) {
        const size_t kMaxEdits = 24;
        const size_t roll = Below(100);
        if (edits.empty() || (roll < 30 && edits.size() < kMaxEdits)) {
            edits.push_back(NewEdit());
            return;
        }
        Edit& edit = edits[Below(edits.size())];
        if (roll < 65) {
            edit.value = Value(edit);
        } else if (roll < 75) {
            edit.value = ByteMutated(edit.value);
        } else if (roll < 85) {
            edits.erase(edits.begin() + static_cast<std::ptrdiff_t>(&edit - edits.data()));
        } else if (roll < 95) {
            // Another value of the same file, often a neighbour: the next stat, marker or clip.
            const size_t count = files[edit.file].slots.size();
            edit.slot = Chance(50) ? (edit.slot + 1 + Below(3)) % count : PickSlot(edit.file);
        } else if (edits.size() < kMaxEdits) {
            Edit copy = edit;
            copy.slot = PickSlot(copy.file);
            edits.push_back(copy);
        }
    }
};

}  // namespace dataedits
