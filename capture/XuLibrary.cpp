#include "capture/XuLibrary.h"

#include <memory>

#include "platform/dl/DynamicLibrary.h"

namespace zel::capture {

namespace {

const std::unique_ptr<dl::DynamicLibrary> &library() {
    static const std::unique_ptr<dl::DynamicLibrary> lib = dl::DynamicLibrary::load("UVCXUControl.dll");
    return lib;
}

// Loads the library while the capture library itself is being loaded, before any export runs.
[[maybe_unused]] const bool loadedAtStart = (library(), true);

}  // namespace

XuLibrary &XuLibrary::instance() {
    static XuLibrary x;
    return x;
}

void *XuLibrary::symbol(std::string_view name) const { return library() ? library()->symbol(name) : nullptr; }

}  // namespace zel::capture
