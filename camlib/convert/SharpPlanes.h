#pragma once
// The work planes of the Sharp chain, allocated once per camera for its largest frame:
// four byte planes and eight 16-bit planes of (maxHeight + 2) x maxWidth values each.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace zel::camlib {

class SharpPlanes {
public:
    // Zero-filled planes, or nullptr when the memory is not available.
    static std::unique_ptr<SharpPlanes> create(int maxWidth, int maxHeight);

    uint8_t *bytes(int index) const { return bytes_ + index * elements_; }  // 0..3
    int16_t *words(int index) const { return words_ + index * elements_; }  // 0..7
    size_t elements() const { return elements_; }

    ~SharpPlanes();
    SharpPlanes(const SharpPlanes &) = delete;
    SharpPlanes &operator=(const SharpPlanes &) = delete;

private:
    SharpPlanes(void *block, size_t elements);

    void *block_;
    size_t elements_;
    uint8_t *bytes_;
    int16_t *words_;
};

}  // namespace zel::camlib
