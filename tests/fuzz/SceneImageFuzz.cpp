// The scene decoders: any bytes decode or are refused, within the size limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sim/SceneImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::vector<uint8_t> file(data, data + size);
    std::string why;
    for (const auto &image :
         {zel::sim::SceneImage::decodeBmp(file, &why), zel::sim::SceneImage::decodeJpeg(file, &why)})
        if (image && image->rgb.size() != size_t(image->width) * size_t(image->height) * 3) std::abort();
    return 0;
}
