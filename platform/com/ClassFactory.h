#pragma once
// The class object of one server class: makes its objects through a creator function.
// Aggregation is not offered (CLASS_E_NOAGGREGATION); LockServer keeps the module loaded.
#include <functional>

#include "platform/com/Implements.h"
#include "zel/export.h"

namespace zel::com {

class ZEL_PLATFORM_API ClassFactory final : public Implements<IClassFactory> {
public:
    using Creator = std::function<HRESULT(REFIID iid, void **out)>;
    ClassFactory(ServerModule *module, Creator create);

    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override;
    HRESULT LockServer(BOOL lock) override;

private:
    IUnknown *interfaceFor(REFIID iid) override;
    ServerModule *module_;
    Creator create_;
};

}  // namespace zel::com
