/*
 * Checks zelcam simd's listing of operations and how ZEL_SCALAR and ZEL_SIMD cap the level it
 * picks. Each run inherits the variables that ScopedVariable sets for one scope. implementations()
 * reduces the listing to the last word of each line, so a test can look for a level by name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "ZelcamRun.h"

using zel::tools::test::Result;
using zel::tools::test::zelcam;

namespace {

// Sets or clears one environment variable for the scope; zelcam inherits it.
class ScopedVariable {
public:
    // Keeps the old value, if there was one, so the destructor can put it back; a null value
    // unsets the variable.
    ScopedVariable(const char *name, const char *value) : name_(name) {
        if (const char *old = std::getenv(name)) saved_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // Restores the variable as it was before, or unsets it if it was unset.
    ~ScopedVariable() {
        if (saved_) setenv(name_, saved_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char *name_;
    std::optional<std::string> saved_;
};

// The implementation of each operation line after the header block.
std::string implementations(const std::string &out) {
    // Skips the header block, which ends at the first blank line, and keeps the last
    // space-separated word of each later line; a line with no space is kept whole.
    std::istringstream in(out.substr(out.find("\n\n") + 2));
    std::string line, result;
    while (std::getline(in, line)) result += line.substr(line.find_last_of(' ') + 1) + " ";
    // Each word is followed by a space, so finding "sse2 " does not also match a longer word that
    // begins with it.
    return result;
}

}  // namespace

TEST(ZelcamSimdTest, ListsTheOperationsOfBothLibraries) {
    const Result run = zelcam("simd");
    EXPECT_EQ(run.status, 0) << run.out;
    for (const char *op : {"\ninterpolateCells ", "\nsharpChain ", "\napplyShading ", "\nyuy2ToBgr ", "\nstretch "})
        EXPECT_NE(run.out.find(op), std::string::npos) << op << "\n" << run.out;
}

TEST(ZelcamSimdTest, TheEnvironmentCapsTheLevel) {
    struct Case {
        const char *scalar, *simd;
        const char *cap;
        const char *notRun[3];
    };
    // notRun always holds three levels, so shorter lists repeat avx2. With ZEL_SCALAR set, the cap
    // is reference even when ZEL_SIMD asks for avx2.
    const Case cases[] = {
        {"1", nullptr, "reference", {"sse2", "ssse3", "avx2"}},
        {"1", "avx2", "reference", {"sse2", "ssse3", "avx2"}},
        {nullptr, "sse2", "sse2", {"ssse3", "avx2", "avx2"}},
        {nullptr, "ssse3", "ssse3", {"avx2", "avx2", "avx2"}},
    };
    for (const Case &c : cases) {
        // Both variables are set on every pass, and an unset one is cleared, so no case inherits
        // what the one before it set.
        const ScopedVariable scalar("ZEL_SCALAR", c.scalar), simd("ZEL_SIMD", c.simd);
        const Result run = zelcam("simd");
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find(std::string("cap:       ") + c.cap + "\n"), std::string::npos) << run.out;
        const std::string chosen = implementations(run.out);
        for (const char *level : c.notRun)
            EXPECT_EQ(chosen.find(std::string(level) + " "), std::string::npos) << c.cap << ": " << run.out;
    }
}

TEST(ZelcamSimdTest, AnUnknownLevelIsReportedAndIgnored) {
    // ZEL_SCALAR is cleared, so only the unknown ZEL_SIMD value can affect the cap. The run must
    // name that value and still report avx2.
    const ScopedVariable scalar("ZEL_SCALAR", nullptr), simd("ZEL_SIMD", "sse9");
    const Result run = zelcam("simd");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("ZEL_SIMD: unknown level 'sse9'"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("cap:       avx2\n"), std::string::npos) << run.out;
}
