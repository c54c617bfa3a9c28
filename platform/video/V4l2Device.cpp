/*
 * Builds the default device operations on libv4l2 and poll.
 */
#include "platform/video/V4l2Device.h"

#include <fcntl.h>
#include <libv4l2.h>
#include <poll.h>

namespace zel::video {

V4l2Device V4l2Device::system() {
    V4l2Device d;
    // The non-blocking open makes a read without a ready frame return at once; waitReadable does
    // the waiting, with its timeout.
    d.open = [](const char *path) { return v4l2_open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC); };
    d.close = [](int fd) { return v4l2_close(fd); };
    d.ioctl = [](int fd, unsigned long request, void *arg) { return v4l2_ioctl(fd, request, arg); };
    d.read = [](int fd, void *buffer, size_t size) { return v4l2_read(fd, buffer, size); };
    d.waitReadable = [](int fd, int timeoutMs) {
        pollfd p{fd, POLLIN, 0};
        // True only when poll reports readable data in time; a timeout, an error or only other
        // events give false.
        return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN);
    };
    return d;
}

}  // namespace zel::video
