#pragma once
#include <cstdint>

namespace media {

// A view of a planar YUV 4:2:0 picture (8 bits, chroma planes at half width and height). It does not
// own its planes.
struct YuvImage {
    uint8_t* y = nullptr;
    uint8_t* u = nullptr;
    uint8_t* v = nullptr;
    int yStride = 0;
    int uStride = 0;
    int vStride = 0;
    int width = 0;
    int height = 0;

    int chromaWidth() const { return (width + 1) / 2; }
    int chromaHeight() const { return (height + 1) / 2; }
};

} // namespace media
