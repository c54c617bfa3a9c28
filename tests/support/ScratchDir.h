#pragma once
// A scratch folder removed with the object, and a current directory restored with the object.
#include <filesystem>
#include <string>

namespace zel::test {

class ScratchDir {
public:
    // A fresh folder below the system's temporary folder.
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    const std::string &path() const { return path_; }
    std::string operator/(const std::string &relative) const { return path_ + "/" + relative; }

    // Creates a file (and its folders) below the scratch folder.
    std::string write(const std::string &relative, const std::string &contents = "") const;
    std::string mkdir(const std::string &relative) const;

private:
    std::string path_;
};

// Changes the current directory for the lifetime of the object.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::string &dir);
    ~ScopedCwd();
    ScopedCwd(const ScopedCwd &) = delete;
    ScopedCwd &operator=(const ScopedCwd &) = delete;

private:
    std::filesystem::path old_;
};

}  // namespace zel::test
