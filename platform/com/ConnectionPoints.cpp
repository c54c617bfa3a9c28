/*
 * Owns the object's connection points and answers container queries by a linear search on their
 * interface ids.
 */
#include "platform/com/ConnectionPoints.h"

#include "platform/com/Enumerator.h"

namespace zel::com {

ConnectionPoint &ConnectionPoints::addConnectionPoint(const IID &iid) {
    // The point gets this object as its container, so its reference counting lands on the object.
    // The unique_ptr keeps the returned reference valid as the vector grows.
    points_.push_back(std::make_unique<ConnectionPoint>(*this, iid));
    return *points_.back();
}

ConnectionPoint *ConnectionPoints::connectionPoint(const IID &iid) const {
    for (const auto &point : points_)
        if (point->iid() == iid) return point.get();
    return nullptr;
}

HRESULT ConnectionPoints::FindConnectionPoint(REFIID iid, IConnectionPoint **out) {
    if (!out) return E_POINTER;
    *out = connectionPoint(iid);
    if (!*out) return CONNECT_E_NOCONNECTION;
    (*out)->AddRef();
    return S_OK;
}

HRESULT ConnectionPoints::EnumConnectionPoints(IEnumConnectionPoints **out) {
    if (!out) return E_POINTER;
    std::vector<IConnectionPoint *> items;
    for (const auto &point : points_) items.push_back(point.get());
    return createInstance<Enumerator<IEnumConnectionPoints, IConnectionPoint *>>(
        IID_IEnumConnectionPoints, reinterpret_cast<void **>(out), IID_IEnumConnectionPoints, std::move(items));
}

}  // namespace zel::com
