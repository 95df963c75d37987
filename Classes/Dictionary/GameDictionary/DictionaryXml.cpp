/*
 * Wraps an XML reader for one game-data file and collects every problem as a line "path: text" in
 * a notes vector owned by the caller, which must outlive this object. Next walks start and end
 * elements and keeps the current name, and IsStart and IsEnd test against it. The attribute
 * readers then take values by name or position as text, ints or floats. Numbers go through a local
 * decimal parser, then are clamped to the int32 or float range, and optionally to a given range,
 * with each adjustment noted. SplitList splits ';' lists. RecordTracker::Finish adds the closing
 * notes about a record left open or a file with no records.
 */
#include "Classes/Dictionary/GameDictionary/DictionaryXml.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

#include "Core/Assert.h"
#include "IO/File.h"

namespace {

// Blanks are the four whitespace characters XML allows.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct ParsedNumber {
    double value = 0.0;
    bool found = false;     // the text starts with a number
    bool complete = false;  // and holds nothing else but blanks
};

// Decimal text: blanks, an optional sign, digits with an optional fraction, an optional
// exponent. Hexadecimal, "inf" and "nan" are not numbers here.
ParsedNumber ParseDecimal(const char* text) {
    // Examples: "12px" is found but not complete and reads 12; "0x10" reads its leading 0; "abc",
    // "+" and "." are not found and read 0; "1e" keeps 1, since an 'e' without digits is left
    // unread.
    ParsedNumber result;
    const char* p = text;
    while (IsBlank(*p)) ++p;

    std::string normal;  // the form from_chars takes: no '+', no blanks
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        if (negative) normal += '-';
        ++p;
    }
    bool anyDigit = false;
    // Counting from the first nonzero digit, "0012" counts 2 and "0.5" counts 0.
    long integerDigits = 0;  // without leading zeros: decides overflow against underflow
    for (; IsDigit(*p); ++p) {
        anyDigit = true;
        if (*p != '0' || integerDigits > 0) ++integerDigits;
        normal += *p;
    }
    if (*p == '.') {
        normal += *p++;
        for (; IsDigit(*p); ++p) {
            anyDigit = true;
            normal += *p;
        }
    }
    if (!anyDigit) return result;

    long exponent = 0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        bool negativeExponent = false;
        if (*q == '+' || *q == '-') negativeExponent = *q++ == '-';
        if (IsDigit(*q)) {
            normal += negativeExponent ? "e-" : "e";
            for (; IsDigit(*q); ++q) {
                normal += *q;
                // Growth stops once the exponent reaches 100000, so long digit runs cannot
                // overflow the long; the digits still all go to from_chars.
                if (exponent < 100000) exponent = exponent * 10 + (*q - '0');
            }
            if (negativeExponent) exponent = -exponent;
            p = q;
        }
    }
    while (IsBlank(*p)) ++p;
    result.found = true;
    result.complete = *p == '\0';

    const std::from_chars_result parsed = std::from_chars(normal.data(), normal.data() + normal.size(), result.value);
    if (parsed.ec == std::errc::result_out_of_range) {
        // The decimal exponent of the leading digit decides the direction: "1e400" gives 1 + 400 >
        // 0 and becomes infinity; "1e-400" gives 1 - 400 and becomes 0; the sign is then applied.
        const bool overflow = integerDigits + exponent > 0;
        result.value = overflow ? std::numeric_limits<double>::infinity() : 0.0;
        if (negative) result.value = -result.value;
    } else if (parsed.ec != std::errc()) {
        // Any other parse error reads as 0.
        result.value = 0.0;
    }
    return result;
}

}  // namespace

// Notes are held by reference and appended to for the object's whole life.
DictionaryXml::DictionaryXml(const std::string& path, std::vector<std::string>& notes) : notes_(notes), path_(path) {
    // The reader factory gives a reader even for a missing file; ask the file layer first.
    const bool opened = IO::FileExists(path);
    DM_ASSERT(opened, "Could not open file for reading");
    if (!opened) {
        Note("could not be opened");
        return;
    }
    reader_ = CreateXmlReader(path);
    if (!reader_) Note("could not be read");
}

// The reader is owned here; it stays null when the file was not found.
DictionaryXml::~DictionaryXml() { delete reader_; }

// Skips text, comments and other nodes, so each call stops at the next start or end tag and counts
// starts in elements_. At the end of the file the name becomes "" and false is returned, so
// IsStart and IsEnd then match nothing.
bool DictionaryXml::Next() {
    if (!reader_) return false;
    while (reader_->read()) {
        const irr::io::EXML_NODE type = reader_->getNodeType();
        if (type != irr::io::EXN_ELEMENT && type != irr::io::EXN_ELEMENT_END) continue;
        const char* name = reader_->getNodeName();
        element_ = name ? name : "";
        start_ = type == irr::io::EXN_ELEMENT;
        if (start_) ++elements_;
        return true;
    }
    element_ = "";
    return false;
}

bool DictionaryXml::IsStart(const char* element) const { return start_ && std::strcmp(element_, element) == 0; }

bool DictionaryXml::IsEnd(const char* element) const { return !start_ && std::strcmp(element_, element) == 0; }

std::string DictionaryXml::Where(const char* attribute) const {
    return std::string("<") + element_ + "> attribute \"" + attribute + "\"";
}

std::string DictionaryXml::Where(int index) const {
    return std::string("<") + element_ + "> attribute " + std::to_string(index);
}

// For a required attribute: when it is missing, out is empty, one note names the element and
// attribute, and false is returned.
bool DictionaryXml::Text(const char* attribute, std::string& out) {
    const char* value = reader_ ? reader_->getAttributeValue(attribute) : nullptr;
    out = value ? value : "";
    if (!value) Note(Where(attribute) + " is missing");
    return value != nullptr;
}

bool DictionaryXml::Text(int index, std::string& out) {
    const char* value = reader_ ? reader_->getAttributeValue(index) : nullptr;
    out = value ? value : "";
    if (!value) Note(Where(index) + " is missing");
    return value != nullptr;
}

// Same lookup as Text but silent, for attributes that may be absent.
std::string DictionaryXml::OptionalText(const char* attribute) const {
    const char* value = reader_ ? reader_->getAttributeValue(attribute) : nullptr;
    return value ? value : "";
}

std::string DictionaryXml::OptionalText(int index) const {
    const char* value = reader_ ? reader_->getAttributeValue(index) : nullptr;
    return value ? value : "";
}

// A null text reads as 0 without a note; callers check for null first and note nothing for a
// missing number.
double DictionaryXml::Number(const char* text, const std::string& where) {
    if (!text) return 0.0;
    const ParsedNumber number = ParseDecimal(text);
    if (!number.found) Note(where + " \"" + text + "\" is not a number; read as 0");
    else if (!number.complete) Note(where + " \"" + text + "\" is not a plain number; read as its leading number");
    return number.value;
}

int32_t DictionaryXml::ToInt(double value, const std::string& where) {
    // Bounds sit one past each end, so 2147483647.9 truncates to 2147483647 and -2147483648.9 to
    // -2147483648; only values beyond, including the infinities the parser gives for overflow, are
    // held.
    if (value >= 2147483648.0) {
        Note(where + " is beyond the int32 range; held at its end");
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= -2147483649.0) {
        Note(where + " is beyond the int32 range; held at its end");
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);  // truncates toward zero
}

// A missing attribute reads as 0 silently; a present one may add a parse note and a range note.
int32_t DictionaryXml::Int(const char* attribute) {
    const char* text = reader_ ? reader_->getAttributeValue(attribute) : nullptr;
    if (!text) return 0;
    const std::string where = Where(attribute);
    return ToInt(Number(text, where), where);
}

int32_t DictionaryXml::Int(int index) {
    const char* text = reader_ ? reader_->getAttributeValue(index) : nullptr;
    if (!text) return 0;
    const std::string where = Where(index);
    return ToInt(Number(text, where), where);
}

// The note reads, for example, "<tower> attribute \"price\" 150 held at 100".
int32_t DictionaryXml::Held(int32_t value, int32_t least, int32_t most, const std::string& where) {
    if (value >= least && value <= most) return value;
    const int32_t held = value < least ? least : most;
    Note(where + " " + std::to_string(value) + " held at " + std::to_string(held));
    return held;
}

// The range is symmetric: Int("x", 100) holds the value to -100 .. 100.
int32_t DictionaryXml::Int(const char* attribute, int32_t most) { return Int(attribute, -most, most); }

int32_t DictionaryXml::Int(const char* attribute, int32_t least, int32_t most) {
    return Held(Int(attribute), least, most, Where(attribute));
}

int32_t DictionaryXml::Int(int index, int32_t least, int32_t most) {
    return Held(Int(index), least, most, Where(index));
}

// An infinity from overflow or any value past FLT_MAX becomes ±FLT_MAX with a note, before the
// narrowing cast.
float DictionaryXml::Float(int index) {
    const char* text = reader_ ? reader_->getAttributeValue(index) : nullptr;
    if (!text) return 0.0f;
    const std::string where = Where(index);
    const double value = Number(text, where);
    if (std::fabs(value) > FLT_MAX) {
        Note(where + " is beyond the float range; held at its end");
        return value > 0 ? FLT_MAX : -FLT_MAX;
    }
    return static_cast<float>(value);
}

// The parse and float-range notes come first, then this range note printed with %g.
float DictionaryXml::Float(int index, float least, float most) {
    const float value = Float(index);
    if (value >= least && value <= most) return value;
    const float held = value < least ? least : most;
    char text[64];
    std::snprintf(text, sizeof text, " %g held at %g", static_cast<double>(value), static_cast<double>(held));
    Note(Where(index) + text);
    return held;
}

void DictionaryXml::Note(const std::string& text) { notes_.push_back(path_ + ": " + text); }

// "a;b;" gives "a" and "b", "a;;b" keeps the empty middle item, ";a" starts with an empty item,
// and "" gives none: only a trailing empty item is dropped.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    std::string::size_type begin = 0;
    for (;;) {
        const std::string::size_type end = text.find(';', begin);
        if (end == std::string::npos) break;
        items.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    if (begin < text.size()) items.push_back(text.substr(begin));
    return items;
}

// Nothing is added for a file that never opened, since the constructor has already noted that.
void RecordTracker::Finish(DictionaryXml& xml) const {
    if (!xml.IsOpen()) return;
    if (open_) xml.Note(std::string("the last <") + element_ + "> record never ends; not inserted");
    if (records_ == 0) xml.Note(std::string("holds no <") + element_ + "> record");
}
