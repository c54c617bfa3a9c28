/*
 * Finds an entry of a host folder by name without regard to case.
 */
#include "platform/files/DirectoryEntry.h"

#include <sys/stat.h>

#include "platform/files/NameMatch.h"

namespace zel::files {

std::string findEntryNoCase(const std::string &dir, const std::string &name) {
    const std::string exact = (dir == "/" ? "" : dir) + '/' + name;
    struct stat st {};
    // lstat is used so that a link leading nowhere still counts as an exact match; for dir "/" the
    // path avoids a double slash.
    if (lstat(exact.c_str(), &st) == 0) return name;
    const DirHandle d = openDirectory(dir);
    if (!d) return {};
    const std::u32string folded = foldCase(name);
    std::string best;
    while (const dirent *e = readdir(d.get())) {
        const std::string_view entry(e->d_name);
        // The smallest matching name in byte order wins, so the result does not depend on
        // readdir's order: for "FOO.dll", Foo.DLL is chosen over foo.dll.
        if ((best.empty() || entry < best) && foldCase(entry) == folded) best = entry;
    }
    return best;
}

}  // namespace zel::files
