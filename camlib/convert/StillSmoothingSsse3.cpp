#include "camlib/convert/StillSmoothing.h"

namespace zel::camlib {

// The Gaussian straight on interleaved rows, a pixel's neighbours three bytes apart: a
// plain loop the compiler vectorises for this level.
void smoothRowSsse3(const uint8_t *__restrict above, const uint8_t *__restrict row, const uint8_t *__restrict below,
                    uint8_t *__restrict out, int width) {
    for (int i = 3; i < 3 * (width - 1); ++i)
        out[i] = static_cast<uint8_t>((above[i - 3] + 2 * above[i] + above[i + 3] + 2 * row[i - 3] + 4 * row[i] +
                                       2 * row[i + 3] + below[i - 3] + 2 * below[i] + below[i + 3]) >>
                                      4);
}

}  // namespace zel::camlib
