#pragma once
// Reading host folders: an owning handle, and finding an entry without regard to case.
#include <dirent.h>
#include <memory>
#include <string>

namespace zel::files {

struct DirCloser {
    void operator()(DIR *d) const { closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

inline DirHandle openDirectory(const std::string &hostPath) { return DirHandle(opendir(hostPath.c_str())); }

// The entry of the host folder dir spelt like name without regard to case: name itself
// when it exists, else the first such entry in byte order; empty when there is none.
std::string findEntryNoCase(const std::string &dir, const std::string &name);

}  // namespace zel::files
