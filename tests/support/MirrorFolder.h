#pragma once
// A folder made as another, mostly of links. Header only.
#include <filesystem>
#include <set>
#include <string>

namespace testsupport {

// `to` made as `from`, a file or a folder: the files named in `copies` (whole paths
// under `from`) are copies, the folders on their way folders of their own, and
// everything else links to `from`.
inline void MirrorWithCopies(const std::filesystem::path& from, const std::filesystem::path& to,
                             const std::set<std::string>& copies) {
    namespace fs = std::filesystem;
    const std::string name = from.string();
    if (copies.count(name) != 0) {
        fs::copy_file(from, to);
        return;
    }
    bool holdsCopies = false;
    for (const std::string& copy : copies)
        holdsCopies = holdsCopies || copy.compare(0, name.size() + 1, name + "/") == 0;
    if (!holdsCopies) {
        fs::create_symlink(from, to);
        return;
    }
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from))
        MirrorWithCopies(entry.path(), to / entry.path().filename(), copies);
}

}  // namespace testsupport
