/*
 * Brightens pixels by adding one offset to the three colour channels, for a row, a whole picture
 * or a photo on its way to being reduced. All three go through lightRow, so the SSE2 loop and the
 * plain one must agree to the bit.
 */
#include "LightRows.h"

#include "AreaScaling.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quill {
namespace {

// Expects an offset of at most 255, which lightRow's clamp ensures.
inline quint32 lightPixel(quint32 pixel, quint32 offset)
{
    const quint32 red = std::min<quint32>(((pixel >> 16) & 0xff) + offset, 255);
    const quint32 green = std::min<quint32>(((pixel >> 8) & 0xff) + offset, 255);
    const quint32 blue = std::min<quint32>((pixel & 0xff) + offset, 255);
    return 0xff000000u | (red << 16) | (green << 8) | blue;
}

} // namespace

void lightRow(const quint32* from, quint32* to, int width, int offset)
{
    const quint32 clamped = quint32(std::clamp(offset, 0, 255));
    int x = 0;
#if defined(__SSE2__)
    const quint32 lane = (clamped << 16) | (clamped << 8) | clamped;
    // The alpha byte of the lane is 0 and the addition saturates each byte by itself, so no carry
    // reaches the next channel: 0x80F01020 lit by 0x20 becomes 0xFFFF3040.
    const __m128i add = _mm_set1_epi32(int(lane));
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    // Takes four pixels at a time and leaves the rest to the loop below: of 10 pixels, 8 here and
    // 2 there.
    for (; x + 4 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i lit = _mm_or_si128(_mm_adds_epu8(pixels, add), opaque);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), lit);
    }
#endif
    for (; x < width; ++x)
        to[x] = lightPixel(from[x], clamped);
}

void lightInPlace(PixelImage& picture, int offset)
{
    for (int y = 0; y < picture.height(); ++y)
        lightRow(picture.row(y), picture.row(y), picture.width(), offset);
}

WorkPicture litReducedToFit(PixelView photo, int offset, int limit)
{
    const Reduction reduction = planReduction(photo.size(), limit);
    if (!reduction.reduces || reduction.scaled.width() >= photo.width || reduction.scaled.height() >= photo.height) {
        PixelImage lit = PixelImage::copyOf(photo);
        lightInPlace(lit, offset);
        return reduceToFit(lit.view(), limit);
    }
    const PixelImage scaled = areaScaled(photo, reduction.scaled.width(), reduction.scaled.height(),
                                         [offset](const quint32* from, quint32* to, int width) {
                                             lightRow(from, to, width, offset);
                                         });
    return placeReduced(scaled, reduction, limit);
}

} // namespace quill
