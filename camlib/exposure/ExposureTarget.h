#pragma once
// What the exposure and white-balance searches see of a camera: its capture record, the few
// settings that shape a step, the ways to send the record, and the caller's completion
// callbacks. The device object implements it; tests give the searches a camera of their own.
#include <atomic>
#include <cstdint>

#include "camlib/DeviceParts.h"

namespace zel::camlib {

class ExposureTarget {
public:
    // The record and exposure step the searches move; its capLock guards them.
    virtual device::CaptureRecord &captureRecord() = 0;
    virtual int monochrome() const = 0;
    virtual int bitsPerPixel() const = 0;
    virtual bool showAutoMark() const = 0;
    // Set by a step that changed the record; one flag for both searches.
    virtual std::atomic<int32_t> &parametersChanged() = 0;
    // Sends the record now (capLock held) or has it sent off the streaming thread.
    virtual void sendCapInfoLocked() = 0;
    virtual void sendCapInfoSoon() = 0;
    // The caller's completion callbacks, with the context of the later start.
    virtual void exposureDone(uintptr_t stepReached) = 0;
    virtual void whiteBalanceDone(uintptr_t packedGains, uintptr_t stepReached) = 0;

protected:
    ~ExposureTarget() = default;
};

}  // namespace zel::camlib
