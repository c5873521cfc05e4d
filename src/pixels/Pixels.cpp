#include "Pixels.h"

#include <algorithm>
#include <cstring>

namespace quill {

PixelImage::PixelImage(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    pixels_.reset(new quint32[size_t(width) * size_t(height)]);
    width_ = width;
    height_ = height;
}

PixelImage PixelImage::copyOf(PixelView view)
{
    PixelImage copy(view.width, view.height);
    for (int y = 0; y < copy.height(); ++y)
        std::memcpy(copy.row(y), view.row(y), size_t(view.width) * sizeof(quint32));
    return copy;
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
