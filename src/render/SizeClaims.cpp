#include "SizeClaims.h"

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quill {
namespace {

// Deflate codes at most 258 bytes with two bits (PNG, TIFF's Deflate).
constexpr double kDeflateRatio = 1032;
// LZW codes at most 4096 bytes with one code of at least 3 bits (GIF) or 9 bits (TIFF).
constexpr double kGifPixelsPerByte = 4096 * 8 / 3.0;
constexpr double kTiffLzwRatio = 4096 * 8 / 9.0;
// PackBits repeats one byte at most 128 times for two bytes.
constexpr double kPackBitsRatio = 64;
// BMP's run-length codes give at most 255 pixels for two bytes; its jumps over pixels are not
// counted, as writers of real files do not use them to leave most of a picture out.
constexpr double kBmpRunPixelsPerByte = 127.5;
// JPEG spends at least a bit on each 8 x 8 block (TIFF's JPEG compression).
constexpr double kJpegPixelsPerByte = 64 * 8;
// For the codecs with no such limit (TIFF's LZMA, ZSTD, WebP, JBIG...): far beyond what real
// pictures compress to.
constexpr double kUnboundedPixelsPerByte = 65536;

// The file's bytes at an offset; fewer (or none) where the file ends.
QByteArray bytesAt(QIODevice& file, qint64 offset, qint64 count)
{
    if (offset < 0 || !file.seek(offset))
        return {};
    return file.read(count);
}

class Numbers {
public:
    Numbers(const QByteArray& bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}
    bool has(qsizetype at, qsizetype count) const { return at >= 0 && at + count <= bytes_.size(); }
    quint32 u8(qsizetype at) const { return has(at, 1) ? quint8(bytes_[at]) : 0; }
    quint32 u16(qsizetype at) const
    {
        if (!has(at, 2))
            return 0;
        const auto* p = reinterpret_cast<const uchar*>(bytes_.constData() + at);
        return bigEndian_ ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
    }
    quint32 u32(qsizetype at) const
    {
        if (!has(at, 4))
            return 0;
        const auto* p = reinterpret_cast<const uchar*>(bytes_.constData() + at);
        return bigEndian_ ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
    }

private:
    const QByteArray& bytes_;
    bool bigEndian_;
};

// The least bytes a picture's data can take: `raw` bytes uncompressed, at a ratio.
bool holds(double available, double raw, double ratio)
{
    return available * ratio >= raw;
}

// `bytes` starts with a PNG signature and header; `available` is what the file has for it.
bool pngFits(const QByteArray& bytes, double available)
{
    const Numbers n(bytes, true);
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n") || !n.has(16, 10))
        return true;
    const double width = n.u32(16), height = n.u32(20), depth = n.u8(24);
    int channels = 0;
    switch (n.u8(25)) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 3: channels = 1; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return true;
    }
    const double rowBytes = std::ceil(width * channels * depth / 8);
    return holds(available, height * rowBytes, kDeflateRatio);
}

bool gifFits(QIODevice& file, double available)
{
    const QByteArray header = bytesAt(file, 0, 10);
    const Numbers n(header, false);
    // Qt's decoder insists neither on the signature nor on a screen of some size, and spends
    // minutes on some files without them.
    if ((!header.startsWith("GIF87a") && !header.startsWith("GIF89a")) || !n.has(6, 4) || n.u16(6) == 0 || n.u16(8) == 0)
        return false;
    // Qt's decoder makes a picture of the logical screen's size.
    return holds(available, double(n.u16(6)) * n.u16(8), kGifPixelsPerByte);
}

// A device-independent bitmap's header (BMP files after their 14-byte file header, icons);
// `available` is what the file has for the header and pixels.
bool dibFits(const QByteArray& dib, double available, bool icon)
{
    const Numbers n(dib, false);
    const quint32 headerSize = n.u32(0);
    double width = 0, height = 0, bits = 0;
    quint32 compression = 0;
    if (headerSize == 12 && n.has(0, 12)) {
        width = n.u16(4), height = n.u16(6), bits = n.u16(10);
    } else if (headerSize >= 40 && n.has(0, 20)) {
        width = std::abs(double(qint32(n.u32(4))));
        height = std::abs(double(qint32(n.u32(8))));
        bits = n.u16(14);
        compression = n.u32(16);
    } else {
        return true;
    }
    if (icon)
        height /= 2; // the colour picture and its mask, one above the other
    if (bits <= 0)
        return true;
    switch (compression) {
    case 0: // uncompressed
    case 3: // bit fields
    case 6:
        return holds(available, height * std::floor(width * bits / 8), 1);
    case 1: // run-length, 8 and 4 bits a pixel
    case 2:
        return holds(available, height * width, kBmpRunPixelsPerByte);
    default:
        return true;
    }
}

bool bmpFits(QIODevice& file)
{
    const QByteArray header = bytesAt(file, 0, 14 + 40);
    if (!header.startsWith("BM"))
        return true;
    return dibFits(header.mid(14), double(file.size()) - 14, false);
}

bool iconFits(QIODevice& file, int image)
{
    const QByteArray directory = bytesAt(file, 0, 6);
    const Numbers d(directory, false);
    if (!d.has(0, 6))
        return true;
    // The directory's entries themselves: 16 bytes each.
    const qint64 count = d.u16(4);
    if (6 + 16 * count > file.size())
        return false;
    if (image < 0 || image >= count)
        return true;
    const QByteArray entry = bytesAt(file, 6 + 16 * qint64(image), 16);
    const Numbers e(entry, false);
    if (!e.has(0, 16))
        return true;
    const qint64 offset = e.u32(12);
    const double available = std::min<double>(e.u32(8), double(file.size()) - offset);
    const QByteArray start = bytesAt(file, offset, 40);
    if (start.startsWith("\x89PNG"))
        return pngFits(start, available);
    return dibFits(start, available, true);
}

// The first directory of a TIFF file: the picture Qt's decoder reads.
bool tiffFits(QIODevice& file)
{
    const QByteArray header = bytesAt(file, 0, 8);
    if (!header.startsWith("II") && !header.startsWith("MM"))
        return true;
    const bool big = header.startsWith("MM");
    const Numbers h(header, big);
    if (h.u16(2) != 42)
        return true; // BigTIFF and the like: the decoder decides
    const qint64 directory = h.u32(4);
    const int count = int(Numbers(bytesAt(file, directory, 2), big).u16(0));
    const QByteArray entries = bytesAt(file, directory + 2, 12 * qint64(count));
    const Numbers e(entries, big);

    double width = 0, height = 0, bits = 1, samples = 1;
    quint32 compression = 1;
    for (int i = 0; i < count && e.has(12 * i, 12); ++i) {
        const qsizetype at = 12 * i;
        const quint32 tag = e.u16(at), type = e.u16(at + 2), values = e.u32(at + 4);
        // A short or long held in the entry itself, or the first short of an array elsewhere.
        const auto value = [&]() -> double {
            if (type == 3 && values <= 2)
                return e.u16(at + 8);
            if (type == 3)
                return Numbers(bytesAt(file, e.u32(at + 8), 2), big).u16(0);
            if (type == 4 && values == 1)
                return e.u32(at + 8);
            return -1;
        };
        switch (tag) {
        case 256: width = value(); break;
        case 257: height = value(); break;
        case 258: bits = value(); break;
        case 259: {
            const double code = value(); // -1 when malformed: no compression known
            compression = code >= 0 ? quint32(code) : ~0u;
            break;
        }
        case 277: samples = value(); break;
        default: break;
        }
    }
    if (width <= 0 || height <= 0 || bits <= 0 || samples <= 0)
        return true;
    const double available = double(file.size());
    const double pixels = width * height;
    const double raw = height * std::ceil(width * samples * bits / 8);
    switch (compression) {
    case 1: return holds(available, raw, 1);
    case 32773: return holds(available, raw, kPackBitsRatio);
    case 5: return holds(available, raw, kTiffLzwRatio);
    case 8:
    case 32946: return holds(available, raw, kDeflateRatio);
    case 6:
    case 7: return holds(available, pixels, kJpegPixelsPerByte);
    case 2:
    case 3:
    case 4: return available * 8 >= height; // fax codes: at least a bit for every row
    default: return holds(available, pixels, kUnboundedPixelsPerByte);
    }
}

} // namespace

bool fileCanHoldClaim(QIODevice& file, const char* format, int image)
{
    const qint64 position = file.pos();
    bool fits = true;
    if (std::strcmp(format, "png") == 0)
        fits = pngFits(bytesAt(file, 0, 26), double(file.size()));
    else if (std::strcmp(format, "gif") == 0)
        fits = gifFits(file, double(file.size()));
    else if (std::strcmp(format, "bmp") == 0)
        fits = bmpFits(file);
    else if (std::strcmp(format, "ico") == 0)
        fits = iconFits(file, image);
    else if (std::strcmp(format, "tiff") == 0)
        fits = tiffFits(file);
    file.seek(position);
    return fits;
}

} // namespace quill
