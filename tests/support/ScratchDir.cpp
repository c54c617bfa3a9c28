/*
 * Creates a uniquely named folder under the system temporary folder and removes it, with all its
 * contents, when the object ends; write and mkdir build their paths below it through operator/.
 * ScopedCwd saves the current directory, switches to another, and switches back on destruction.
 */
#include "tests/support/ScratchDir.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

namespace zel::test {

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zel-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so the string's own buffer must be writable
    // and ends up holding the created path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder in " + pattern);
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    // Errors are dropped, so a destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::write(const std::string &relative, const std::string &contents) const {
    const std::string full = *this / relative;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream(full, std::ios::binary) << contents;
    return full;
}

std::string ScratchDir::mkdir(const std::string &relative) const {
    std::filesystem::create_directories(*this / relative);
    return *this / relative;
}

ScopedCwd::ScopedCwd(const std::string &dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
}

ScopedCwd::~ScopedCwd() {
    std::error_code ignored;
    std::filesystem::current_path(old_, ignored);
}

}  // namespace zel::test
