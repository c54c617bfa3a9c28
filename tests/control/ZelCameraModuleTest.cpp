// The control module as a registration tool and a COM host meet it: libZel_Camera.so loaded
// by path, its exports, the values registration writes, creation by ProgID, and a type
// library that cannot be registered.
#include <gtest/gtest.h>

#include <filesystem>

#include "Zel_Camera.h"
#include "platform/dl/DynamicLibrary.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

namespace {

using zel::dl::DynamicLibrary;

// Resolves /proc/self/exe, so the module is looked up beside the running test binary; this works
// only on a system that has /proc.
std::string programDirectory() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

std::string regValue(const std::string &key, const std::string &name) {
    char buffer[1024];
    DWORD size = sizeof buffer;
    return SUCCEEDED(ZelRegGetValue(key.c_str(), name.c_str(), buffer, &size)) ? buffer : "<none>";
}

class ZelCameraModule : public ::testing::Test {
protected:
    // ZEL_REGISTRY points registration at a scratch folder. The module reads it when each call
    // runs, not when it loads, because the second test changes the variable after SetUp and sees
    // the effect.
    void SetUp() override {
        ASSERT_TRUE(module);
        env.set("ZEL_REGISTRY", scratch / "zel/registry");
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override { CoUninitialize(); }
    // Looks up an export by name and calls it as a no-argument HRESULT function, with no check
    // that the lookup found it.
    HRESULT call(const char *name) { return module->function<HRESULT (*)()>(name)(); }

    // The module is loaded when the fixture is constructed, before SetUp runs, and SetUp fails the
    // test if loading returned null.
    std::unique_ptr<DynamicLibrary> module = DynamicLibrary::load(programDirectory() + "/libZel_Camera.so");
    zel::test::ScratchDir scratch;
    zel::test::ScopedEnv env;
};

TEST_F(ZelCameraModule, RegistrationWritesTheControlItsPageAndItsTypeLibrary) {
    ASSERT_EQ(call("DllRegisterServer"), S_OK);
    // Registration is expected to record the resolved absolute path of the module, not the path it
    // was loaded by.
    const std::string path = std::filesystem::canonical(module->path()).string();
    const std::string control = "CLSID\\{33CE261C-7687-42DE-B3BB-63FB580E0903}";
    EXPECT_EQ(regValue(control, "InprocServer32"), path);
    EXPECT_EQ(regValue(control, "ProgID"), "ZELCAMERA.ZelCameraCtrl.1");
    EXPECT_EQ(regValue(control, "Name"), "Zel_Camera Control");
    EXPECT_EQ(regValue(control, "ThreadingModel"), "Apartment");
    EXPECT_EQ(regValue(control, "TypeLib"), "{A5DE86C9-44A6-4531-87CB-8206FE7F2D12}");
    EXPECT_EQ(regValue(control, "Version"), "1.0");
    EXPECT_EQ(regValue(control, "MiscStatus"), "131473");  // 0x20191
    EXPECT_EQ(regValue(control, "ToolboxBitmap32"), path + ",1");
    EXPECT_EQ(regValue(control, "Control"), "1");
    EXPECT_EQ(regValue(control, "Insertable"), "<none>");
    EXPECT_EQ(regValue("ProgID\\ZELCAMERA.ZelCameraCtrl.1", "CLSID"), "{33CE261C-7687-42DE-B3BB-63FB580E0903}");

    const std::string page = "CLSID\\{AA47480B-2DB0-47C9-8B48-02E01D9B1414}";
    EXPECT_EQ(regValue(page, "ProgID"), "ZELCAMERA.ZelCameraPropPage.1");
    EXPECT_EQ(regValue(page, "Name"), "Zel_Camera Property Page");
    EXPECT_EQ(regValue(page, "InprocServer32"), path);

    const std::string lib = "TypeLib\\{A5DE86C9-44A6-4531-87CB-8206FE7F2D12}\\1.0";
    EXPECT_EQ(regValue(lib, "Name"), "ZEL_CAMERALib");
    EXPECT_EQ(regValue(lib, "HelpString"), "Zel_Camera ActiveX Control module");
    EXPECT_EQ(regValue(lib, "HelpFile"), "Zel_Camera.hlp");
    EXPECT_EQ(regValue(lib, "LCID"), "1033");
    EXPECT_EQ(regValue("Interface\\{874239A1-303C-477B-8885-A406D50FAD9F}", "Name"), "_DZel_Camera");
    EXPECT_EQ(regValue("Interface\\{37333077-537F-4C2A-B1E1-83A432465E53}", "Name"), "_DZel_CameraEvents");

    // A host reads the facts back from the registered module.
    const ZELTYPELIB *facts = nullptr;
    // Loading by LIBID works only after registration, which shows the type library entry points
    // back to readable data.
    ASSERT_EQ(ZelLoadRegTypeLib(LIBID_ZEL_CAMERALib, 1, 0, &facts), S_OK);
    const ZELTLTYPE *events = ZelFindType(facts, "_DZel_CameraEvents");
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->funcCount, 1u);
    EXPECT_EQ(events->funcs[0].paramCount, 4u);
    EXPECT_EQ(events->funcs[0].params[3].vt, VT_BSTR | VT_BYREF);
    EXPECT_STREQ(events->funcs[0].params[3].name, "sFileData");

    // Created by ProgID; the module stays while the object lives.
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"ZELCAMERA.ZelCameraCtrl.1", &clsid), S_OK);
    EXPECT_TRUE(clsid == CLSID_Zel_Camera);
    IDispatch *object = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void **>(&object)),
              S_OK);
    const auto canUnload = module->function<LPFNCANUNLOADNOW>("DllCanUnloadNow");
    // DllCanUnloadNow answers S_FALSE while an object created through the module is alive and S_OK
    // once it is released.
    EXPECT_EQ(canUnload(), S_FALSE);
    object->Release();
    EXPECT_EQ(canUnload(), S_OK);

    IUnknown *pageObject = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_Zel_CameraPropPage, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void **>(&pageObject)),
              S_OK);
    pageObject->Release();

    ASSERT_EQ(call("DllUnregisterServer"), S_OK);
    EXPECT_EQ(regValue(control, "InprocServer32"), "<none>");
    EXPECT_EQ(regValue(page, "InprocServer32"), "<none>");
    EXPECT_EQ(regValue(lib, "Name"), "<none>");
    // A second unregistration fails with the same code that the blocked registration returns in
    // the next test.
    EXPECT_EQ(call("DllUnregisterServer"), static_cast<HRESULT>(0x80040200));  // nothing left to unregister
}

TEST_F(ZelCameraModule, ATypeLibraryThatCannotBeRegisteredRegistersNoClass) {
    // The registry's folder cannot be made: a file stands where it would be.
    scratch.write("blocked", "");
    // A plain file stands where a folder is needed, so the registry directory under it cannot be
    // created.
    env.set("ZEL_REGISTRY", scratch / "blocked/registry");
    EXPECT_EQ(call("DllRegisterServer"), static_cast<HRESULT>(0x80040200));
    // A failed registration leaves neither the class key nor the ProgID behind.
    EXPECT_EQ(regValue("CLSID\\{33CE261C-7687-42DE-B3BB-63FB580E0903}", "InprocServer32"), "<none>");
    EXPECT_EQ(regValue("ProgID\\ZELCAMERA.ZelCameraCtrl.1", "CLSID"), "<none>");
}

TEST_F(ZelCameraModule, ExportsTheComEntryPointsAndConfigIO) {
    // Besides the five COM entry points, ConfigIO members are exported under their mangled C++
    // names for callers linking against them.
    for (const char *name : {"DllGetClassObject", "DllCanUnloadNow", "DllRegisterServer", "DllUnregisterServer",
                             "DllGetTypeLib", "_ZN8ConfigIO10LoadConfigEPKc", "_ZNK8ConfigIO10SaveConfigEPKc",
                             "_ZN8ConfigIOC1Ev", "_ZNK8ConfigIO11GetContrastEv", "_ZN8ConfigIOaSERKS_"})
        EXPECT_NE(module->function<void (*)()>(name), nullptr) << name;
    // Nothing else of the module's insides.
    EXPECT_EQ(module->function<void (*)()>("_ZN3zel7control12encodeBase64EPKhmPc"), nullptr);
}

}  // namespace
