// The registry file, registration of servers and type libraries, and creating objects of
// registered classes (with the test server module ZelComTest.dll).
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <thread>

#include "platform/com/Registry.h"
#include "platform/com/ServerModule.h"
#include "platform/dl/DynamicLibrary.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"
#include "tests/platform/comtest/ZelComTest.h"

namespace {

using zel::com::Registry;
using zel::dl::DynamicLibrary;

// The test modules libZelComTest.so and libZelDlTest.so are looked up beside the running test
// binary, which is found through the Linux /proc/self/exe link.
std::string programDirectory() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

std::string regValue(const std::string &key, const std::string &name) {
    char buffer[512];
    DWORD size = sizeof buffer;
    return SUCCEEDED(ZelRegGetValue(key.c_str(), name.c_str(), buffer, &size)) ? buffer : "<none>";
}

class ComRegistry : public ::testing::Test {
protected:
    // Pointing ZEL_REGISTRY at a file under the scratch folder gives each test a registry that
    // starts empty; neither the file nor its folder exists until something is written.
    void SetUp() override {
        file = scratch / "config/zel/registry";
        env.set("ZEL_REGISTRY", file);
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override { CoUninitialize(); }

    // The test server, loaded the way a registration tool loads it.
    std::unique_ptr<DynamicLibrary> server = DynamicLibrary::load(programDirectory() + "/libZelComTest.so");
    // Looks up the named export as a function that takes nothing and returns HRESULT, then calls
    // it.
    HRESULT call(const char *exportName) { return server->function<HRESULT (*)()>(exportName)(); }

    zel::test::ScratchDir scratch;
    zel::test::ScopedEnv env;
    std::string file;
};

TEST_F(ComRegistry, RegistrationWritesTheClassProgIdTypeLibraryAndInterfaces) {
    ASSERT_TRUE(server);
    ASSERT_EQ(call("DllRegisterServer"), S_OK);
    // The test expects InprocServer32, ToolboxBitmap32 and the type library's Module to hold the
    // canonical path of the loaded module.
    const std::string module = std::filesystem::canonical(server->path()).string();
    const std::string clsid = "CLSID\\{6A1C0F52-3B7D-4E21-9A10-5C2E7B410D93}";
    EXPECT_EQ(regValue(clsid, "InprocServer32"), module);
    EXPECT_EQ(regValue(clsid, "ProgID"), "ZelComTest.Echo.1");
    EXPECT_EQ(regValue(clsid, "Name"), "Echo Control");
    EXPECT_EQ(regValue(clsid, "ThreadingModel"), "Apartment");
    EXPECT_EQ(regValue(clsid, "TypeLib"), "{6A1C0F55-3B7D-4E21-9A10-5C2E7B410D93}");
    EXPECT_EQ(regValue(clsid, "Version"), "1.0");
    EXPECT_EQ(regValue(clsid, "MiscStatus"), "131473");  // 0x20191
    EXPECT_EQ(regValue(clsid, "ToolboxBitmap32"), module + ",1");
    EXPECT_EQ(regValue(clsid, "Control"), "1");
    EXPECT_EQ(regValue(clsid, "Insertable"), "<none>");
    EXPECT_EQ(regValue("ProgID\\ZelComTest.Echo.1", "CLSID"), "{6A1C0F52-3B7D-4E21-9A10-5C2E7B410D93}");
    const std::string lib = "TypeLib\\{6A1C0F55-3B7D-4E21-9A10-5C2E7B410D93}\\1.0";
    EXPECT_EQ(regValue(lib, "Name"), "EchoLib");
    EXPECT_EQ(regValue(lib, "HelpString"), "Echo test module");
    EXPECT_EQ(regValue(lib, "HelpFile"), "Echo.hlp");
    EXPECT_EQ(regValue(lib, "LCID"), "1033");
    EXPECT_EQ(regValue(lib, "Module"), module);
    EXPECT_EQ(regValue("Interface\\{6A1C0F54-3B7D-4E21-9A10-5C2E7B410D93}", "Name"), "_DEchoEvents");

    // Written by rename: nothing but the file and its lock in the folder.
    std::vector<std::string> names;
    // Only the registry file and its lock may remain after writing, so a writer must leave no
    // temporary file behind.
    for (const auto &entry : std::filesystem::directory_iterator(scratch / "config/zel"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"registry", "registry.lock"}));

    ASSERT_EQ(call("DllUnregisterServer"), S_OK);
    // Unregistering removes every section that registration wrote.
    EXPECT_EQ(Registry::read().sectionNames(), std::vector<std::string>{});
    EXPECT_EQ(call("DllUnregisterServer"), SELFREG_E_TYPELIB);  // nothing left to unregister
}

TEST_F(ComRegistry, CreatesRegisteredObjectsAndKeepsTheModuleWhileTheyLive) {
    ASSERT_EQ(call("DllRegisterServer"), S_OK);
    CLSID clsid{};
    // CLSIDFromString accepts a ProgID as well as a braced id.
    ASSERT_EQ(CLSIDFromString(u"ZelComTest.Echo.1", &clsid), S_OK);  // a ProgID works too
    EXPECT_TRUE(clsid == CLSID_Echo);

    IClassFactory *factory = nullptr;
    ASSERT_EQ(CoGetClassObject(CLSID_Echo, CLSCTX_ALL, nullptr, IID_IClassFactory, reinterpret_cast<void **>(&factory)),
              S_OK);
    IUnknown *object = nullptr;
    // A non-null outer unknown requests aggregation, which the class refuses.
    EXPECT_EQ(factory->CreateInstance(factory, IID_IUnknown, reinterpret_cast<void **>(&object)),
              CLASS_E_NOAGGREGATION);
    // The object does not implement IClassFactory, and the refused request leaves the output null.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, reinterpret_cast<void **>(&object)), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void **>(&object)), S_OK);
    factory->Release();

    auto canUnload = server->function<LPFNCANUNLOADNOW>("DllCanUnloadNow");
    // DllCanUnloadNow answers S_FALSE while the module has an object, class object or lock
    // outstanding, and S_OK once nothing is held.
    EXPECT_EQ(canUnload(), S_FALSE);  // the object lives
    object->Release();
    EXPECT_EQ(canUnload(), S_OK);

    // A held class object keeps the module too, and so does LockServer until unlocked.
    ASSERT_EQ(CoGetClassObject(CLSID_Echo, CLSCTX_ALL, nullptr, IID_IClassFactory, reinterpret_cast<void **>(&factory)),
              S_OK);
    EXPECT_EQ(canUnload(), S_FALSE);
    // The lock outlasts the factory's release, so the module stays held with no object or factory
    // alive.
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    factory->Release();
    EXPECT_EQ(canUnload(), S_FALSE);
    ASSERT_EQ(CoGetClassObject(CLSID_Echo, CLSCTX_ALL, nullptr, IID_IClassFactory, reinterpret_cast<void **>(&factory)),
              S_OK);
    // A fresh factory undoes the lock; once that factory is released, nothing holds the module.
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    factory->Release();
    EXPECT_EQ(canUnload(), S_OK);
    EXPECT_EQ(call("DllUnregisterServer"), S_OK);
}

TEST_F(ComRegistry, CreationFailuresSayWhy) {
    // missing is never registered, and noModule points at a library path that does not exist.
    // noExport points at a real library, which the test expects CoCreateInstance to report as
    // CO_E_ERRORINDLL.
    const CLSID missing = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    const CLSID noModule = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 12}};
    const CLSID noExport = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 13}};
    // Zero-initialised record; only the clsid is filled in before each ZelRegisterClass call.
    ZELCLASSREG reg{};
    reg.clsid = &noModule;
    ASSERT_EQ(ZelRegisterClass(&reg, (scratch / "libGone.so").c_str()), S_OK);
    reg.clsid = &noExport;
    ASSERT_EQ(ZelRegisterClass(&reg, (programDirectory() + "/libZelDlTest.so").c_str()), S_OK);
    struct Case {
        const CLSID *clsid;
        DWORD context;
        HRESULT expected;
    } cases[] = {
        {&missing, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
        {&noModule, CLSCTX_INPROC_SERVER, CO_E_DLLNOTFOUND},
        {&noExport, CLSCTX_INPROC_SERVER, CO_E_ERRORINDLL},
        {&noExport, CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},
    };
    // An in-process registration does not serve CLSCTX_LOCAL_SERVER, so the same class reads as
    // not registered in that context. Every failing call must also write nullptr over the preset
    // output.
    for (const auto &c : cases) {
        void *out = &reg;
        EXPECT_EQ(CoCreateInstance(*c.clsid, nullptr, c.context, IID_IUnknown, &out), c.expected);
        EXPECT_EQ(out, nullptr);
    }
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"No.Such.1", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString(u"{not a guid}", &clsid), CO_E_CLASSSTRING);
    const ZELTYPELIB *lib = nullptr;
    // The fresh registry holds no type library.
    EXPECT_EQ(ZelLoadRegTypeLib(LIBID_EchoLib, 1, 0, &lib), TYPE_E_LIBNOTREGISTERED);
}

TEST_F(ComRegistry, RawValuesAndTrees) {
    ASSERT_EQ(ZelRegSetValue("A\\B", "x", "12"), S_OK);
    ASSERT_EQ(ZelRegSetValue("A\\B\\C", "y", "2"), S_OK);
    // "AB" is a separate key from "A\\B", and deleting A\\B later must leave it in place.
    ASSERT_EQ(ZelRegSetValue("AB", "z", "3"), S_OK);
    // A value that contains a newline is refused.
    EXPECT_EQ(ZelRegSetValue("A", "bad", "two\nlines"), E_INVALIDARG);
    char small[2];
    DWORD size = sizeof small;
    // Key and value names match without regard to case. A 2-byte buffer cannot hold "12" plus its
    // terminator, so the call fails and reports the 3 bytes needed in size.
    EXPECT_EQ(ZelRegGetValue("a\\b", "X", small, &size), E_OUTOFMEMORY);  // names without regard to case
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(regValue("A\\B", "x"), "12");
    size = 0;
    // A missing value fails with E_FAIL even when only the size is asked for.
    EXPECT_EQ(ZelRegGetValue("A\\B", "nope", nullptr, &size), E_FAIL);
    // Deleting A\\B also removes A\\B\\C. The refused write to A stored nothing, so AB is the only
    // section left.
    ASSERT_EQ(ZelRegDeleteKey("A\\B"), S_OK);
    EXPECT_EQ(Registry::read().sectionNames(), std::vector<std::string>{"AB"});
}

// Four threads each write ten values under their own key at the same time. All 40 values must be
// in the file afterwards, so no writer's update may be lost to another's.
TEST_F(ComRegistry, ConcurrentWritersLoseNothing) {
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < 10; ++i)
                EXPECT_EQ(ZelRegSetValue(("W" + std::to_string(t)).c_str(), std::to_string(i).c_str(), "x"), S_OK);
        });
    for (auto &w : writers) w.join();
    const auto doc = Registry::read();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(doc.keyNames("W" + std::to_string(t)).size(), 10u) << t;
}

TEST_F(ComRegistry, FileLivesAtTheSettingOrUnderTheConfigFolder) {
    char path[PATH_MAX];
    // ZelRegistryPath reports the file in use, which here is the ZEL_REGISTRY setting.
    ASSERT_EQ(ZelRegistryPath(path, sizeof path), S_OK);
    EXPECT_EQ(std::string(path), file);
    // Without ZEL_REGISTRY the file lies at zel/registry under XDG_CONFIG_HOME, and without that
    // at .config/zel/registry under HOME.
    env.set("ZEL_REGISTRY", std::nullopt).set("XDG_CONFIG_HOME", scratch / "xdg");
    EXPECT_EQ(Registry::path(), scratch / "xdg/zel/registry");
    env.set("XDG_CONFIG_HOME", std::nullopt).set("HOME", scratch / "home");
    EXPECT_EQ(Registry::path(), scratch / "home/.config/zel/registry");
    // Writing creates the missing folders along the path.
    ASSERT_EQ(ZelRegSetValue("K", "v", "1"), S_OK);
    EXPECT_TRUE(std::filesystem::exists(scratch / "home/.config/zel/registry"));

    // A plain file in the place of the registry's folder makes the write fail with
    // REGDB_E_WRITEREGDB.
    scratch.write("blocked", "a file where a folder should be");
    env.set("ZEL_REGISTRY", scratch / "blocked/registry");
    EXPECT_EQ(ZelRegSetValue("K", "v", "1"), REGDB_E_WRITEREGDB);
}

// A module whose type library cannot be registered registers no class.
const CLSID CLSID_Broken = {7, 7, 7, {7, 7, 7, 7, 7, 7, 7, 7}};
// twiceOne gives two methods the same memid 1, which makes brokenLib impossible to register;
// brokenModule serves one class together with it.
const GUID LIBID_Broken = {7, 7, 7, {7, 7, 7, 7, 7, 7, 7, 8}};
const ZELTLFUNC twiceOne[] = {{1, "A", nullptr, VT_EMPTY, 0, nullptr}, {1, "B", nullptr, VT_EMPTY, 0, nullptr}};
const ZELTLTYPE brokenTypes[] = {{"_DBroken", &LIBID_Broken, TKIND_DISPATCH, 0, nullptr, 2, twiceOne, 0, nullptr}};
const ZELTYPELIB brokenLib = {"BrokenLib", &LIBID_Broken, 1, 0, 0, nullptr, nullptr, 1, brokenTypes};
zel::com::ServerModule brokenModule({{&CLSID_Broken, {}, nullptr}}, &brokenLib);

TEST_F(ComRegistry, AnUnregistrableTypeLibraryRegistersNoClass) {
    // Registration stops at the type library: the class key is not written, and the registry file
    // is never created.
    EXPECT_EQ(brokenModule.registerServer(), SELFREG_E_TYPELIB);
    // CLSID_Broken written in registry form.
    EXPECT_EQ(regValue("CLSID\\{00000007-0007-0007-0707-070707070707}", "InprocServer32"), "<none>");
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(ComTypeLib, ValidationRefusesDescriptionsItCannotServe) {
    // Only the first byte of Data4 is set; the rest are zero.
    const GUID id = {9, 9, 9, {9}};
    const ZELTLFUNC sameName[] = {{1, "Go", nullptr, VT_EMPTY, 0, nullptr}, {2, "GO", nullptr, VT_EMPTY, 0, nullptr}};
    const ZELTLFUNC fine[] = {{1, "Go", nullptr, VT_EMPTY, 0, nullptr}};
    // Declares two parameters but gives no array for them.
    const ZELTLFUNC noParams[] = {{1, "Go", nullptr, VT_EMPTY, 2, nullptr}};
    // A coclass naming "_DOther" as an implemented type, which the library does not contain.
    const ZELTLIMPLTYPE missingImpl[] = {{"_DOther", IMPLTYPEFLAG_FDEFAULT}};
    const ZELTLTYPE good[] = {{"_DGood", &id, TKIND_DISPATCH, 0, nullptr, 1, fine, 0, nullptr}};
    const ZELTLTYPE names[] = {{"_DBad", &id, TKIND_DISPATCH, 0, nullptr, 2, sameName, 0, nullptr}};
    const ZELTLTYPE params[] = {{"_DBad", &id, TKIND_DISPATCH, 0, nullptr, 1, noParams, 0, nullptr}};
    const ZELTLTYPE impl[] = {{"Bad", &id, TKIND_COCLASS, 0, nullptr, 0, nullptr, 1, missingImpl}};
    // The same type, with the same id, listed twice.
    const ZELTLTYPE twice[] = {good[0], good[0]};
    const ZELTLTYPE noGuid[] = {{"_DBad", nullptr, TKIND_DISPATCH, 0, nullptr, 1, fine, 0, nullptr}};
    const ZELTLTYPE kind[] = {{"Bad", &id, TKIND_ENUM, 0, nullptr, 0, nullptr, 0, nullptr}};
    struct Case {
        const char *what;
        ZELTYPELIB lib;
        HRESULT expected;
    } cases[] = {
        {"good", {"Lib", &id, 1, 0, 0, nullptr, nullptr, 1, good}, S_OK},
        {"no name", {"", &id, 1, 0, 0, nullptr, nullptr, 1, good}, TYPE_E_INVALIDSTATE},
        {"no id", {"Lib", nullptr, 1, 0, 0, nullptr, nullptr, 1, good}, TYPE_E_INVALIDSTATE},
        {"method names differing in case only", {"Lib", &id, 1, 0, 0, nullptr, nullptr, 1, names}, TYPE_E_INVALIDSTATE},
        {"parameters missing", {"Lib", &id, 1, 0, 0, nullptr, nullptr, 1, params}, TYPE_E_INVALIDSTATE},
        {"implemented type missing", {"Lib", &id, 1, 0, 0, nullptr, nullptr, 1, impl}, TYPE_E_INVALIDSTATE},
        {"type twice", {"Lib", &id, 1, 0, 0, nullptr, nullptr, 2, twice}, TYPE_E_INVALIDSTATE},
        {"type without id", {"Lib", &id, 1, 0, 0, nullptr, nullptr, 1, noGuid}, TYPE_E_INVALIDSTATE},
        {"kind not served", {"Lib", &id, 1, 0, 0, nullptr, nullptr, 1, kind}, TYPE_E_INVALIDSTATE},
    };
    for (const auto &c : cases) EXPECT_EQ(ZelValidateTypeLib(&c.lib), c.expected) << c.what;
    // A null library is refused the same way as an invalid one.
    EXPECT_EQ(ZelValidateTypeLib(nullptr), TYPE_E_INVALIDSTATE);
}

}  // namespace
