// Base64Decode: any text decodes within textLength * 3 / 4 bytes plus the zero byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "capture/Base64Decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 16) return 0;
    const int length = int(size);
    // Exactly the room the contract promises, so that any overrun is caught.
    std::vector<char> out(size * 3 / 4 + 1);
    int outLength = -1;
    const int n = zel::capture::base64Decode(reinterpret_cast<const char *>(data), length, out.data(), &outLength);
    if (n != outLength || n < 0 || size_t(n) + 1 > out.size() || out[size_t(n)] != 0) std::abort();
    return 0;
}
