/*
 * Installs a log sink that prints messages of most categories at once. The camera, capture, UI,
 * file and video categories are kept instead in a process-wide list that take hands back by
 * category. The sink and take share that list under one mutex.
 */
#include "tools/zelcam/Diagnostics.h"

#include <cstdio>
#include <mutex>

namespace zel::tools {

namespace {

struct Kept {
    std::mutex mutex;
    std::vector<std::pair<log::Category, std::string>> messages;
};

Kept &kept() {
    static Kept k;
    return k;
}

// Any category not listed, including later ones, falls to default and is printed.
bool keptQuietly(log::Category category) {
    switch (category) {
    case log::Category::Ui:
    case log::Category::Camlib:
    case log::Category::Capture:
    case log::Category::Files:
    case log::Category::Video: return true;
    default: return false;
    }
}

}  // namespace

void Diagnostics::install() {
    log::setSink([](log::Category category, log::Level, std::string_view message) {
        if (!keptQuietly(category)) {
            std::fprintf(stderr, "zelcam: %.*s\n", int(message.size()), message.data());
            return;
        }
        std::lock_guard lock(kept().mutex);
        kept().messages.emplace_back(category, std::string(message));
    });
}

std::vector<std::string> Diagnostics::take(log::Category category) {
    std::lock_guard lock(kept().mutex);
    std::vector<std::string> taken;
    // erase_if keeps the order, so taken is oldest first, and other categories' messages stay.
    std::erase_if(kept().messages, [&](const auto &m) {
        if (m.first != category) return false;
        taken.push_back(m.second);
        return true;
    });
    return taken;
}

}  // namespace zel::tools
