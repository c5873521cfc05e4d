/*
 * Builds 32-bit test pictures and compares them. filled and gradient both go through picture,
 * which stores the returned values unchanged, so these must already be premultiplied by alpha.
 * pixelAt reads a stored value back, for 32-bit formats only.
 */
#pragma once

#include <QImage>
#include <functional>

namespace fixtures {

// A premultiplied picture whose pixel (x, y) is pixel(x, y).
inline QImage picture(int width, int height, const std::function<quint32(int, int)>& pixel)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = pixel(x, y);
    }
    return image;
}

inline QImage filled(int width, int height, quint32 value)
{
    return picture(width, height, [value](int, int) { return value; });
}

// An opaque picture with a different grey in every pixel, so cells differ from their neighbours.
inline QImage gradient(int width, int height)
{
    return picture(width, height, [](int x, int y) {
        // Going right adds 37 and going down adds 91, modulo 256; at (1, 0) grey is 37 and the
        // pixel 0xff256f03.
        const quint32 grey = quint32((x * 37 + y * 91) % 256);
        return 0xff000000u | (grey << 16) | (((grey * 3) & 0xff) << 8) | ((grey * 7) & 0xff);
    });
}

inline quint32 pixelAt(const QImage& image, int x, int y)
{
    return reinterpret_cast<const quint32*>(image.constScanLine(y))[x];
}

inline int differingPixels(const QImage& a, const QImage& b)
{
    // -1 keeps a size mismatch apart from 0, which means equal.
    if (a.size() != b.size())
        return -1;
    // One common format, so that equal colours stored differently do not count as different.
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int count = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
            count += pixelAt(left, x, y) != pixelAt(right, x, y);
    return count;
}

} // namespace fixtures
