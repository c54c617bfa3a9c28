#pragma once
// A fresh temporary directory made the current directory, where the calibration files are
// read and written, for the lifetime of the object; and a fixture that runs each test in one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace zel::camlib::test {

class TemporaryCurrentDirectory {
public:
    TemporaryCurrentDirectory() : previous_(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelcalibXXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
        dir_ = pattern;
        std::filesystem::current_path(dir_);
    }
    ~TemporaryCurrentDirectory() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    TemporaryCurrentDirectory(const TemporaryCurrentDirectory &) = delete;
    TemporaryCurrentDirectory &operator=(const TemporaryCurrentDirectory &) = delete;
    const std::filesystem::path &path() const { return dir_; }

private:
    std::filesystem::path previous_, dir_;
};

class InTemporaryDirectory : public ::testing::Test {
protected:
    void SetUp() override { dir_.emplace(); }
    void TearDown() override { dir_.reset(); }
    const std::filesystem::path &dir() const { return dir_->path(); }

private:
    std::optional<TemporaryCurrentDirectory> dir_;
};

}  // namespace zel::camlib::test
