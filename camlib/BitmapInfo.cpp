/*
 * Fills each palette entry's four bytes with its own index, giving greys.
 */
#include "camlib/BitmapInfo.h"

namespace zel::camlib {

void BitmapInfo::setGreyPalette() {
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 4; ++k) palette[i][k] = uint8_t(i);
}

}  // namespace zel::camlib
