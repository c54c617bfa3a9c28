#pragma once
// Libraries loaded by their Windows name. "X.dll" (or "X") is the host library libX.so,
// looked for in the folders of ZEL_LIBRARY_PATH (colon-separated), then in the running
// program's own folder (in both without regard to the case of X), then on the system's
// search path. A name with a folder ("plugins\X.dll") is looked for in that folder only;
// a name that already ends in ".so" is taken as the file name. Symbols are found by their
// exact export name, and only among the library's own exports.
#include <memory>
#include <string>
#include <string_view>

#include "zel/export.h"

namespace zel::dl {

class ZEL_PLATFORM_API DynamicLibrary {
public:
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary &) = delete;
    DynamicLibrary &operator=(const DynamicLibrary &) = delete;

    // Null when the library cannot be loaded; *error then says which library was looked
    // for where, and why it failed (the loader's own text included).
    static std::unique_ptr<DynamicLibrary> load(std::string_view name, std::string *error = nullptr);

    // Null when the library has no such export; *error names the library and the symbol.
    void *symbol(std::string_view exportName, std::string *error = nullptr) const;
    template <typename F>
    F function(std::string_view exportName, std::string *error = nullptr) const {
        return reinterpret_cast<F>(symbol(exportName, error));
    }

    const std::string &name() const { return name_; }  // as asked for
    const std::string &path() const { return path_; }  // the host file that was loaded

    // The host file name for a Windows library name: "Capture.dll" -> "libCapture.so".
    static std::string hostFileName(std::string_view name);

private:
    DynamicLibrary(void *handle, std::string name, std::string path);
    void *handle_;
    std::string name_, path_;
};

}  // namespace zel::dl
