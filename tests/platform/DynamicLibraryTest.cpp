/*
 * Checks how DynamicLibrary maps Windows-style library names to host shared objects, where it
 * searches for them and how it reports failures. The fixture clears ZEL_LIBRARY_PATH and points
 * ZEL_DRIVES at a scratch folder, so a search starts from the program's own folder unless a test
 * sets the path itself. copyTestLibrary places copies of libZelDlTest.so, built next to the test
 * program, under the scratch folder, so a test can tell which copy a search picked. Exports are
 * looked up through symbol or the typed function template on a loaded library.
 */
#include "platform/dl/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

using zel::dl::DynamicLibrary;
using zel::test::ScopedEnv;
using zel::test::ScratchDir;

namespace {

// Resolves the running executable through /proc/self/exe, so this only works on Linux; the tests
// expect the build to have put libZelDlTest.so in the folder this returns.
std::string programDirectory() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

class DynamicLibraryTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so scratch already exists here; unsetting
    // ZEL_LIBRARY_PATH keeps a value from the outer environment from changing which copy is found.
    DynamicLibraryTest() { env.set("ZEL_LIBRARY_PATH", std::nullopt).set("ZEL_DRIVES", scratch / "drives"); }
    std::string copyTestLibrary(const std::string &relative) {
        scratch.mkdir(std::filesystem::path(relative).parent_path().string());
        // copy_file with default options throws if the target exists, so each relative path can be
        // copied only once per test.
        std::filesystem::copy_file(programDirectory() + "/libZelDlTest.so", scratch / relative);
        return scratch / relative;
    }
    ScratchDir scratch;
    ScopedEnv env;
};

TEST_F(DynamicLibraryTest, HostFileNames) {
    // Expected mapping: any folder part is dropped, a final .dll is stripped in any case, and lib
    // and .so are put around the rest. A name already of the form libfoo.so stays as it is, and
    // only the last suffix goes, so a.b.dll keeps a.b.
    const std::pair<const char *, const char *> cases[] = {
        {"Capture.dll", "libCapture.so"}, {"jpgdll.DLL", "libjpgdll.so"}, {"UVCXUControl", "libUVCXUControl.so"},
        {"dir\\X.dll", "libX.so"},        {"libfoo.so", "libfoo.so"},     {"a.b.dll", "liba.b.so"},
    };
    for (const auto &[name, file] : cases) EXPECT_EQ(DynamicLibrary::hostFileName(name), file) << name;
}

TEST_F(DynamicLibraryTest, LoadsFromTheProgramsFolderAndFindsExports) {
    std::string error;
    const auto lib = DynamicLibrary::load("ZelDlTest.dll", &error);
    ASSERT_TRUE(lib) << error;
    EXPECT_EQ(lib->path(), programDirectory() + "/libZelDlTest.so");
    const auto answer = lib->function<int (*)()>("zel_dl_test_answer", &error);
    ASSERT_TRUE(answer) << error;
    EXPECT_EQ(answer(), 42);
    EXPECT_TRUE(DynamicLibrary::load("zeldltest.DLL")) << "library names ignore case, as on Windows";
}

TEST_F(DynamicLibraryTest, LibraryPathComesFirst) {
    const std::string first = copyTestLibrary("first/libZelDlTest.so");
    // The leading colons give empty entries, and one folder does not exist; both are passed over,
    // and the copy in first must win over the program's own folder.
    env.set("ZEL_LIBRARY_PATH", "::" + scratch / "missing" + ":" + scratch / "first");
    std::string error;
    const auto lib = DynamicLibrary::load("ZelDlTest.dll", &error);
    ASSERT_TRUE(lib) << error;
    EXPECT_EQ(lib->path(), first);
    EXPECT_TRUE(lib->symbol("zel_dl_test_answer"));
}

TEST_F(DynamicLibraryTest, NamesWithAFolderLookOnlyThere) {
    // D: maps to drives/d under ZEL_DRIVES, and folder names match without regard to case, so
    // D:\\Plugins finds plugins.
    const std::string copy = copyTestLibrary("drives/d/plugins/libPlugin.so");
    std::string error;
    const auto lib = DynamicLibrary::load("D:\\Plugins\\plugin.dll", &error);
    ASSERT_TRUE(lib) << error;
    EXPECT_EQ(lib->path(), copy);
    // With a folder in the name only that folder is searched, so the program folder's
    // libZelDlTest.so is not taken, and the error names the folder that was looked in.
    EXPECT_FALSE(DynamicLibrary::load("D:\\Plugins\\ZelDlTest.dll", &error));
    EXPECT_NE(error.find("libZelDlTest.so not found in " + scratch / "drives/d/plugins"), std::string::npos) << error;
}

TEST_F(DynamicLibraryTest, FallsBackToTheSystemSearchPath) {
    std::string error;
    // Needs libjpeg installed on the host, since neither the scratch folder nor the program folder
    // provides it.
    const auto lib = DynamicLibrary::load("jpeg.dll", &error);  // libjpeg.so of the system
    ASSERT_TRUE(lib) << error;
    EXPECT_TRUE(lib->symbol("jpeg_std_error", &error)) << error;
}

TEST_F(DynamicLibraryTest, ReportsWhatIsMissing) {
    std::string error;
    EXPECT_FALSE(DynamicLibrary::load("NoSuchLib.dll", &error));
    EXPECT_NE(error.find("NoSuchLib.dll"), std::string::npos) << error;
    EXPECT_NE(error.find("libNoSuchLib.so not found"), std::string::npos) << error;
    EXPECT_NE(error.find(programDirectory()), std::string::npos) << error;

    // The file has the expected name but is not an ELF object, so the search finds it and the
    // error must come from the load step, with the loader's message after the colon.
    scratch.write("bad/libBroken.so", "not a library");
    env.set("ZEL_LIBRARY_PATH", scratch / "bad");
    EXPECT_FALSE(DynamicLibrary::load("Broken.dll", &error));
    EXPECT_NE(error.find(scratch / "bad/libBroken.so cannot be loaded: "), std::string::npos) << error;

    // An empty name, a name that is only an extension and a folder with | in it must all fail;
    // only the result is checked here, not the text.
    EXPECT_FALSE(DynamicLibrary::load("", &error));
    EXPECT_FALSE(DynamicLibrary::load(".dll", &error));
    EXPECT_FALSE(DynamicLibrary::load("D:\\bad|dir\\x.dll", &error));
}

TEST_F(DynamicLibraryTest, ReportsMissingExports) {
    const auto lib = DynamicLibrary::load("ZelDlTest.dll");
    ASSERT_TRUE(lib);
    std::string error;
    EXPECT_FALSE(lib->symbol("NoSuchExport", &error));
    EXPECT_NE(error.find("ZelDlTest.dll"), std::string::npos) << error;
    EXPECT_NE(error.find("\"NoSuchExport\""), std::string::npos) << error;
    EXPECT_FALSE(lib->symbol("ZEL_DL_TEST_ANSWER")) << "export names are exact";
    EXPECT_FALSE(lib->symbol("malloc", &error)) << "only the library's own exports count";
    // malloc resolves, but from another object, so the error is expected to say where it is
    // defined instead of calling it absent.
    EXPECT_NE(error.find("defined in"), std::string::npos) << error;
}

}  // namespace
