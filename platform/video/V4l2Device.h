#pragma once
// The operations the V4L2 driver performs on a device node, replaceable so that the driver
// is tested without a kernel device. The default ones go through libv4l2 (whose read
// works on devices that only stream through mapped buffers).
#include <cstddef>
#include <functional>
#include <sys/types.h>

namespace zel::video {

struct V4l2Device {
    std::function<int(const char *path)> open;  // a descriptor, or -1
    std::function<int(int fd)> close;
    std::function<int(int fd, unsigned long request, void *arg)> ioctl;  // -1 with errno on failure
    std::function<ssize_t(int fd, void *buffer, size_t size)> read;
    std::function<bool(int fd, int timeoutMs)> waitReadable;

    static V4l2Device system();  // libv4l2 and poll
};

}  // namespace zel::video
