#pragma once
// IConnectionPointContainer for an object's outgoing interfaces: a mixin for
// Implements<...>. The object adds one point per event interface in its constructor and
// fires through it:
//
//   events_ = &addConnectionPoint(DIID_ThingEvents);
//   events_->fire(1, args, 4);
#include <memory>
#include <vector>

#include "platform/com/ConnectionPoint.h"
#include "zel/export.h"

namespace zel::com {

class ZEL_PLATFORM_API ConnectionPoints : public IConnectionPointContainer {
public:
    HRESULT EnumConnectionPoints(IEnumConnectionPoints **out) override;
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint **out) override;  // CONNECT_E_NOCONNECTION

protected:
    ConnectionPoint &addConnectionPoint(const IID &iid);
    ConnectionPoint *connectionPoint(const IID &iid) const;

private:
    std::vector<std::unique_ptr<ConnectionPoint>> points_;
};

}  // namespace zel::com
