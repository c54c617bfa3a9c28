/*
 * Loads host shared libraries for Windows-style library names and looks up their exports. load()
 * turns the name into a lib*.so file name with hostFileName. It searches either the single folder
 * given in the name, or the ZEL_LIBRARY_PATH folders and then the program's folder, and otherwise
 * falls back to the loader's own search by bare file name. The resulting object owns the dlopen
 * handle until it is destroyed. symbol() rejects addresses that the loader resolved in another
 * library.
 */
#include "platform/dl/DynamicLibrary.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/files/DirectoryEntry.h"
#include "platform/files/NameMatch.h"
#include "platform/files/PathMapper.h"

namespace zel::dl {

namespace {

// Gives the folder of the running executable without a trailing slash; readlink does not terminate
// its text, so the length n is used instead.
std::string programDirectory() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    const std::string exe(buffer, static_cast<size_t>(n));
    return exe.substr(0, exe.find_last_of('/'));
}

// The regular file of dir named like file, without regard to case; empty when there is none.
std::string findInDirectory(const std::string &dir, const std::string &file) {
    const std::string entry = files::findEntryNoCase(dir, file);
    if (entry.empty()) return {};
    struct stat st {};
    const std::string path = dir + '/' + entry;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? path : std::string();
}

// Empty segments are skipped: "a::b:" gives a and b, followed by the program's own folder.
std::vector<std::string> searchFolders() {
    std::vector<std::string> folders;
    if (const char *list = std::getenv("ZEL_LIBRARY_PATH")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            if (colon != 0) folders.emplace_back(rest.substr(0, colon));
            rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
        }
    }
    if (std::string own = programDirectory(); !own.empty()) folders.push_back(std::move(own));
    return folders;
}

std::string loaderError() {
    const char *text = dlerror();
    return text ? text : "unknown loader error";
}

}  // namespace

DynamicLibrary::DynamicLibrary(void *handle, std::string name, std::string path)
    : handle_(handle), name_(std::move(name)), path_(std::move(path)) {}

DynamicLibrary::~DynamicLibrary() { dlclose(handle_); }

// "plugins\Capture.DLL" keeps Capture.DLL, drops the .dll suffix without regard to case and gives
// libCapture.so. "X" gives libX.so. A base that is just ".dll" is too short to be cut and becomes
// lib.dll.so.
std::string DynamicLibrary::hostFileName(std::string_view name) {
    const size_t sep = name.find_last_of("\\/");
    std::string base(sep == std::string_view::npos ? name : name.substr(sep + 1));
    if (base.size() >= 3 && base.ends_with(".so")) return base;
    if (base.size() > 4 && files::equalNoCase(std::string_view(base).substr(base.size() - 4), ".dll"))
        base.resize(base.size() - 4);
    return "lib" + base + ".so";
}

std::unique_ptr<DynamicLibrary> DynamicLibrary::load(std::string_view name, std::string *error) {
    auto failed = [&](std::string why) -> std::unique_ptr<DynamicLibrary> {
        if (error) *error = std::string(name) + ": " + why;
        return nullptr;
    };
    const std::string file = hostFileName(name);
    // An empty base name produces lib.so, which is refused like an empty name.
    if (name.empty() || file == "lib.so") return failed("no library name");

    std::vector<std::string> folders;
    const size_t sep = name.find_last_of("\\/");
    if (sep != std::string_view::npos) {
        // The folder part is mapped with its trailing separator still attached.
        const files::MappedPath folder = files::mapPath(name.substr(0, sep + 1));
        if (!folder.status) return failed(folder.status.message);
        folders.push_back(folder.host);
    } else {
        folders = searchFolders();
    }
    std::string path;
    for (const std::string &folder : folders)
        if (!(path = findInDirectory(folder, file)).empty()) break;

    // A name with a folder is never looked for on the system's search path.
    if (path.empty() && sep != std::string_view::npos) return failed(file + " not found in " + folders[0]);
    // Not in our folders: the system's search path, by the bare file name.
    void *handle = dlopen(path.empty() ? file.c_str() : path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::string where;
        for (const std::string &folder : folders) where += folder + ", ";
        if (path.empty())
            return failed(file + " not found in " + where + "or the system's search path (" + loaderError() + ")");
        return failed(path + " cannot be loaded: " + loaderError());
    }
    // When the library was loaded by bare name, the loader's link map gives the file it actually
    // chose.
    if (path.empty()) {
        const link_map *map = nullptr;
        if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) path = map->l_name;
    }
    return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle, std::string(name), path.empty() ? file : path));
}

void *DynamicLibrary::symbol(std::string_view exportName, std::string *error) const {
    const std::string symbolName(exportName);
    // Clears any earlier loader error, so the dlerror below belongs to this dlsym.
    dlerror();
    void *address = dlsym(handle_, symbolName.c_str());
    std::string why;
    if (!address) {
        const char *text = dlerror();
        why = text ? text : "the symbol has a null address";
    } else {
        // dlsym also finds symbols of the library's dependencies; only its own count.
        link_map *own = nullptr, *owner = nullptr;
        Dl_info info{};
        // dladdr1 reports the link map of the object that contains address; if either lookup
        // fails, the address is kept.
        if (dlinfo(handle_, RTLD_DI_LINKMAP, &own) == 0 &&
            dladdr1(address, &info, reinterpret_cast<void **>(&owner), RTLD_DL_LINKMAP) && owner != own) {
            why = std::string("defined in ") + (info.dli_fname ? info.dli_fname : "another library") + ", not in " +
                  path_;
            address = nullptr;
        }
    }
    if (!address && error) *error = name_ + " (" + path_ + "): no export named \"" + symbolName + "\": " + why;
    return address;
}

}  // namespace zel::dl
