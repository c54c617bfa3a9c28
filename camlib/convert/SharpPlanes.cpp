#include "camlib/convert/SharpPlanes.h"

#include <cstdlib>
#include <new>

namespace zel::camlib {

std::unique_ptr<SharpPlanes> SharpPlanes::create(int maxWidth, int maxHeight) {
    const size_t elements = static_cast<size_t>(maxHeight + 2) * maxWidth;
    // One zeroed block (pages are committed only when touched): the 16-bit planes first,
    // so that they stay aligned.
    void *block = std::calloc(elements, 8 * sizeof(int16_t) + 4);
    if (block == nullptr) return nullptr;
    return std::unique_ptr<SharpPlanes>(new (std::nothrow) SharpPlanes(block, elements));
}

SharpPlanes::SharpPlanes(void *block, size_t elements)
    : block_(block),
      elements_(elements),
      bytes_(static_cast<uint8_t *>(block) + 8 * sizeof(int16_t) * elements),
      words_(static_cast<int16_t *>(block)) {}

SharpPlanes::~SharpPlanes() { std::free(block_); }

}  // namespace zel::camlib
