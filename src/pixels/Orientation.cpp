#include "Orientation.h"

#include <QtEndian>

#include <utility>

namespace quill {
namespace {

// Reads the segment's numbers in the byte order it declares; past the end reads give 0, as a
// data stream would.
class ExifReader {
public:
    ExifReader(const QByteArray& data, bool bigEndian) : data_(data), bigEndian_(bigEndian) {}

    quint16 read16(qsizetype at) const
    {
        if (at < 0 || at + 2 > data_.size())
            return 0;
        const auto* bytes = reinterpret_cast<const uchar*>(data_.constData() + at);
        return bigEndian_ ? qFromBigEndian<quint16>(bytes) : qFromLittleEndian<quint16>(bytes);
    }
    quint32 read32(qsizetype at) const
    {
        if (at < 0 || at + 4 > data_.size())
            return 0;
        const auto* bytes = reinterpret_cast<const uchar*>(data_.constData() + at);
        return bigEndian_ ? qFromBigEndian<quint32>(bytes) : qFromLittleEndian<quint32>(bytes);
    }

private:
    const QByteArray& data_;
    bool bigEndian_;
};

// The picture with source pixel (x, y) moved to (x', y') = place(x, y) in a picture of the given
// size.
template <typename Place>
PixelImage rearranged(const PixelImage& picture, int width, int height, Place&& place)
{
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
    if (!app1.startsWith(QByteArray("Exif\0\0", 6)) || app1.size() < kTiffStart + 8)
        return 0;
    const QByteArray order = app1.mid(kTiffStart, 2);
    if (order != "II" && order != "MM")
        return 0;
    const ExifReader reader(app1, order == "MM");
    if (reader.read16(kTiffStart + 2) != 0x2a)
        return 0;

    qsizetype at = kTiffStart + 8;
    quint32 offset = reader.read32(kTiffStart + 4);
    // Each directory lies further on than the one before (directories that point back are not
    // followed), so the walk ends.
    while (at < app1.size()) {
        if (qsizetype(offset) + kTiffStart < at)
            return 0;
        at = qsizetype(offset) + kTiffStart;
        const int entries = reader.read16(at);
        at += 2;
        for (int i = 0; i < entries && at < app1.size(); ++i, at += 12) {
            if (reader.read16(at) != 0x0112)
                continue;
            const quint16 type = reader.read16(at + 2);
            const quint32 count = reader.read32(at + 4);
            const quint16 value = reader.read16(at + 8);
            if (type != 3 || count != 1 || value < 1 || value > 8)
                return 0;
            return value;
        }
        offset = reader.read32(at);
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
