#pragma once
// The camera chip's extension-unit library ("UVCXUControl.dll"), loaded when the capture
// library is loaded and kept until the process ends. Functions are looked up by name at
// the moment of use.
#include <string_view>

namespace zel::capture {

class XuLibrary {
public:
    static XuLibrary &instance();
    void *symbol(std::string_view name) const;  // null when missing
    template <typename F>
    F function(std::string_view name) const {
        return reinterpret_cast<F>(symbol(name));
    }
};

using XuCount = int (*)();
using XuFriendlyName = int (*)(int index, char *buffer, int size);
using XuPrivacy = int (*)();
using XuAttach = int (*)(int index);
using XuDetachAll = void (*)();
using XuSnapshotStatus = int (*)(unsigned char *status);

}  // namespace zel::capture
