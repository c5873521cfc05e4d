/*
 * Finds the orientation in a JPEG's Exif data and turns a picture by it. The two functions share
 * only the number: exifOrientation returns 0 when it finds no valid value, and oriented hands the
 * picture back unchanged for that.
 */
#include "Orientation.h"

#include "ByteFields.h"

#include <utility>

namespace quill {
namespace {

// The picture with source pixel (x, y) moved to (x', y') = place(x, y) in a picture of the given
// size.
template <typename Place>
PixelImage rearranged(const PixelImage& picture, int width, int height, Place&& place)
{
    // The new pixels start uninitialised, so place must reach each target position exactly once.
    PixelImage result(width, height);
    for (int y = 0; y < picture.height(); ++y) {
        const quint32* row = picture.row(y);
        for (int x = 0; x < picture.width(); ++x) {
            const auto [toX, toY] = place(x, y);
            result.row(toY)[toX] = row[x];
        }
    }
    return result;
}

} // namespace

int exifOrientation(const QByteArray& app1)
{
    constexpr qsizetype kTiffStart = 6; // after "Exif\0\0"
    // The eight bytes after the prefix are the TIFF header: byte order, the number 0x2a and the
    // offset of the first directory.
    if (!app1.startsWith(QByteArray("Exif\0\0", 6)) || app1.size() < kTiffStart + 8)
        return 0;
    const QByteArray order = app1.mid(kTiffStart, 2);
    if (order != "II" && order != "MM")
        return 0;
    const ByteFields reader(app1, order == "MM");
    if (reader.u16(kTiffStart + 2) != 0x2a)
        return 0;

    qsizetype at = kTiffStart + 8;
    quint32 offset = reader.u32(kTiffStart + 4);
    // Each directory lies further on than the one before (directories that point back are not
    // followed), so the walk ends.
    while (at < app1.size()) {
        // Offsets count from the TIFF header, `at` from the start of the segment. A first offset
        // of 8 gives 14, just past the header and the lowest one accepted.
        if (qsizetype(offset) + kTiffStart < at)
            return 0;
        at = qsizetype(offset) + kTiffStart;
        const int entries = reader.u16(at);
        at += 2;
        for (int i = 0; i < entries && at < app1.size(); ++i, at += 12) {
            // Entries are 12 bytes: tag, type, count, then the value at byte 8.
            if (reader.u16(at) != 0x0112)
                continue;
            const quint16 type = reader.u16(at + 2);
            const quint32 count = reader.u32(at + 4);
            const quint16 value = reader.u16(at + 8);
            // Type 3 is a 16-bit number. A malformed orientation entry ends the search; later
            // directories are not tried.
            if (type != 3 || count != 1 || value < 1 || value > 8)
                return 0;
            return value;
        }
        offset = reader.u32(at);
        at += 4;
        if (offset == 0)
            break;
    }
    return 0;
}

PixelImage oriented(PixelImage picture, int orientation)
{
    const int w = picture.width();
    const int h = picture.height();
    // From 5 on the result is h wide and w high. With w = 4, h = 3 and orientation 6, the top left
    // pixel (0, 0) goes to (2, 0), the top right corner.
    switch (orientation) {
    case 2: return rearranged(picture, w, h, [&](int x, int y) { return std::pair(w - 1 - x, y); });
    case 3: return rearranged(picture, w, h, [&](int x, int y) { return std::pair(w - 1 - x, h - 1 - y); });
    case 4: return rearranged(picture, w, h, [&](int x, int y) { return std::pair(x, h - 1 - y); });
    case 5: return rearranged(picture, h, w, [&](int x, int y) { return std::pair(y, x); });
    case 6: return rearranged(picture, h, w, [&](int x, int y) { return std::pair(h - 1 - y, x); });
    case 7: return rearranged(picture, h, w, [&](int x, int y) { return std::pair(h - 1 - y, w - 1 - x); });
    case 8: return rearranged(picture, h, w, [&](int x, int y) { return std::pair(y, w - 1 - x); });
    default: return picture;
    }
}

} // namespace quill
