/*
 * Moves files aside under a free .undelivered name and later back, remembering each pair so
 * restore can undo every move it made.
 */
#include "control/bridge/HeldFiles.h"

#include "platform/files/FileSystem.h"

namespace zel::bridge {

bool HeldFiles::hold(const std::string &path) {
    const auto found = files::findFile(path);
    if (!found || found->directory) return true;  // nothing to keep
    // The names tried are "x.undelivered", then "x.undelivered-2" up to "x.undelivered-99"; when
    // all are taken the file is not held and false is returned.
    for (int n = 1; n < 100; ++n) {
        const std::string aside = path + (n == 1 ? ".undelivered" : ".undelivered-" + std::to_string(n));
        if (files::findFile(aside)) continue;  // never replace a file held earlier
        if (!files::moveFile(path, aside, false).ok()) return false;
        held_.push_back({path, aside});
        return true;
    }
    return false;
}

std::vector<std::string> HeldFiles::restore() {
    std::vector<std::string> stuck;
    for (const Held &held : held_)
        if (!files::moveFile(held.aside, held.original, false).ok()) stuck.push_back(held.aside);
    held_.clear();
    return stuck;
}

}  // namespace zel::bridge
