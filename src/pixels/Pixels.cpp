#include "Pixels.h"

#include <algorithm>

namespace quill {

PixelImage::PixelImage(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    pixels_.reset(new quint32[size_t(width) * size_t(height)]);
    width_ = width;
    height_ = height;
}

void PixelImage::fill(quint32 pixel)
{
    std::fill(pixels_.get(), pixels_.get() + qsizetype(width_) * height_, pixel);
}

quint32* PixelImage::release()
{
    width_ = 0;
    height_ = 0;
    return pixels_.release();
}

} // namespace quill
