#include "LightPass.h"

#include <algorithm>
#include <cmath>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quill {

int lightOffsetFromTrackValue(double trackValue)
{
    if (!(trackValue > 0)) // also NaN
        return 0;
    return std::min(100, static_cast<int>(std::trunc(trackValue)));
}

namespace {

inline quint32 lightPixel(quint32 pixel, quint32 offset)
{
    const quint32 red = std::min<quint32>(((pixel >> 16) & 0xff) + offset, 255);
    const quint32 green = std::min<quint32>(((pixel >> 8) & 0xff) + offset, 255);
    const quint32 blue = std::min<quint32>((pixel & 0xff) + offset, 255);
    return 0xff000000u | (red << 16) | (green << 8) | blue;
}

void lightRow(const quint32* from, quint32* to, int width, quint32 offset)
{
    int x = 0;
#if defined(__SSE2__)
    const quint32 lane = (offset << 16) | (offset << 8) | offset;
    const __m128i add = _mm_set1_epi32(int(lane));
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    for (; x + 4 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i lit = _mm_or_si128(_mm_adds_epu8(pixels, add), opaque);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), lit);
    }
#endif
    for (; x < width; ++x)
        to[x] = lightPixel(from[x], offset);
}

} // namespace

void ApplyLight(const QImage& source, QImage& lit, int offset)
{
    const QImage premultiplied = source.format() == QImage::Format_ARGB32_Premultiplied
                                     ? source
                                     : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (lit.size() != premultiplied.size() || lit.format() != QImage::Format_ARGB32_Premultiplied) {
        lit = QImage(premultiplied.size(), QImage::Format_ARGB32_Premultiplied);
        if (lit.isNull() && !premultiplied.isNull())
            throw std::bad_alloc();
    }
    const quint32 clamped = quint32(std::clamp(offset, 0, 255));
    for (int y = 0; y < premultiplied.height(); ++y)
        lightRow(reinterpret_cast<const quint32*>(premultiplied.constScanLine(y)),
                 reinterpret_cast<quint32*>(lit.scanLine(y)), premultiplied.width(), clamped);
}

void lightInPlace(QImage& picture, int offset)
{
    if (picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return;
    const quint32 clamped = quint32(std::clamp(offset, 0, 255));
    uchar* const bits = picture.bits(); // detaches once, if the picture is shared
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(bits + y * picture.bytesPerLine());
        lightRow(row, row, picture.width(), clamped);
    }
}

} // namespace quill
