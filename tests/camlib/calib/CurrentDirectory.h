#pragma once
// A fresh scratch folder made the current directory, where the calibration files are read and
// written, for the lifetime of the object; and a fixture that runs each test in one.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "tests/support/ScratchDir.h"

namespace zel::camlib::test {

class TemporaryCurrentDirectory {
public:
    TemporaryCurrentDirectory() : cwd_(scratch_.path()) {}
    std::filesystem::path path() const { return scratch_.path(); }

private:
    // Declared in this order so that the previous directory is restored before the folder goes.
    zel::test::ScratchDir scratch_;
    zel::test::ScopedCwd cwd_;
};

class InTemporaryDirectory : public ::testing::Test {
protected:
    void SetUp() override { dir_.emplace(); }
    void TearDown() override { dir_.reset(); }
    std::filesystem::path dir() const { return dir_->path(); }

private:
    std::optional<TemporaryCurrentDirectory> dir_;
};

}  // namespace zel::camlib::test
