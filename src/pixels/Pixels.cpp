#include "Pixels.h"

#include "HugePages.h"

#include <algorithm>
#include <cstring>

namespace quill {
namespace {

// From this size on a picture is worth huge pages: four of them at least.
constexpr size_t kHugePictureBytes = size_t(8) << 20;

} // namespace

PixelImage::PixelImage(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const size_t count = size_t(width) * size_t(height);
    pixels_.reset(new quint32[count]);
    // A 24 MP photo's 96 MB otherwise comes as some 24,000 page faults while it is decoded into:
    // about half the decode's time where we measured (bench/desktop-bench.sh).
    if (count * sizeof(quint32) >= kHugePictureBytes)
        adviseHugePages(pixels_.get(), count * sizeof(quint32));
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
