/*
 * Tests scriptingRefusal, which asks a control through IObjectSafety whether a page may script it,
 * as a browser does. It returns the reason for a refusal, or nothing once the control reports
 * itself safe for untrusted callers and accepts being set so. FakeControl gives the answers of one
 * Answers value per case.
 */
#include "control/bridge/ScriptingSafety.h"

#include <gtest/gtest.h>

#include "platform/com/Implements.h"

using zel::bridge::scriptingRefusal;

namespace {

// A control whose safety answers are set by the test; without `safe` at all it lacks
// IObjectSafety.
struct Answers {
    bool hasSafety = true;
    HRESULT get = S_OK;
    // By default both flags are supported and none enabled, a case that must be accepted.
    DWORD supported = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
    DWORD enabled = 0;
    HRESULT set = S_OK;
};

class FakeControl final : public zel::com::Implements<IObjectSafety> {
public:
    explicit FakeControl(Answers answers) : answers_(answers) {}
    HRESULT GetInterfaceSafetyOptions(REFIID, DWORD *supported, DWORD *enabled) override {
        *supported = answers_.supported;
        *enabled = answers_.enabled;
        return answers_.get;
    }
    HRESULT SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) override {
        // Counts only the call that enables INTERFACESAFE_FOR_UNTRUSTED_CALLER, whose value is 1,
        // for IDispatch.
        setCalls += iid == IID_IDispatch && mask == 1 && enabled == 1;
        return answers_.set;
    }
    int setCalls = 0;

private:
    // IUnknown is always answered, and IObjectSafety only when hasSafety is set. This models a
    // control that lacks the interface.
    IUnknown *interfaceFor(REFIID iid) override {
        if (iid == IID_IUnknown || (iid == IID_IObjectSafety && answers_.hasSafety))
            return static_cast<IObjectSafety *>(this);
        return nullptr;
    }
    Answers answers_;
};

}  // namespace

TEST(ScriptingSafety, OnlyAControlSafeForUntrustedCallersIsRun) {
    const struct {
        Answers answers;
        const char *refusal;  // nullptr: accepted
    } cases[] = {
        {{}, nullptr},
        {{.enabled = 1}, nullptr},
        {{.hasSafety = false}, "no IObjectSafety"},
        {{.get = E_NOINTERFACE}, "0x80004002"},
        {{.supported = INTERFACESAFE_FOR_UNTRUSTED_DATA}, "not safe for untrusted callers"},
        {{.set = E_FAIL}, "refused to be made safe"},
    };
    for (const auto &c : cases) {
        FakeControl *control = new FakeControl(c.answers);
        const auto refusal = scriptingRefusal(static_cast<IObjectSafety *>(control));
        if (c.refusal) {
            ASSERT_TRUE(refusal);
            EXPECT_NE(refusal->find(c.refusal), std::string::npos) << *refusal;
        } else {
            EXPECT_FALSE(refusal) << *refusal;
            EXPECT_EQ(control->setCalls, 1);  // the option was asked for, as a browser does
        }
        control->Release();
    }
    // A null control is refused as well.
    EXPECT_TRUE(scriptingRefusal(nullptr));
}
