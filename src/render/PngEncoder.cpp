#include "PngEncoder.h"

#include "Error.h"

#include <QColorSpace>
#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace quill {
namespace {

enum class Colours { Translucent, Grey, Rgb };

// What the picture's pixels need. RGB32's fourth byte is no alpha and is not looked at.
Colours coloursOf(const QImage& picture)
{
    const quint32 opaque = picture.format() == QImage::Format_RGB32 ? 0xff000000u : 0u;
    quint32 notGrey = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(picture.constScanLine(y));
        quint32 alpha = 0xff000000u;
        for (int x = 0; x < picture.width(); ++x) {
            const quint32 word = row[x] | opaque;
            alpha &= word;
            notGrey |= (word ^ (word >> 8)) & 0xffffu; // blue == green == red
        }
        if (alpha != 0xff000000u)
            return Colours::Translucent;
    }
    return notGrey == 0 ? Colours::Grey : Colours::Rgb;
}

void appendWord(QByteArray& bytes, quint32 word)
{
    const char big[4] = {char(word >> 24), char(word >> 16), char(word >> 8), char(word)};
    bytes.append(big, 4);
}

// One chunk: length, type, data, and the CRC of type and data.
void appendChunk(QByteArray& bytes, const char* type, const uchar* data, size_t length)
{
    appendWord(bytes, quint32(length));
    const qsizetype typeAt = bytes.size();
    bytes.append(type, 4);
    bytes.append(reinterpret_cast<const char*>(data), qsizetype(length));
    appendWord(bytes, quint32(libdeflate_crc32(0, bytes.constData() + typeAt, length + 4)));
}

void putWord(uchar* at, quint32 word)
{
    at[0] = uchar(word >> 24);
    at[1] = uchar(word >> 16);
    at[2] = uchar(word >> 8);
    at[3] = uchar(word);
}

// The rows as PNG's filtered stream with filter 0 (none) on every row: the measured fastest for
// text art, and the smallest or near it (other filters spread the flat background into noise).
std::unique_ptr<uchar[]> filteredRows(const QImage& picture, Colours colours, size_t& length)
{
    const int width = picture.width();
    const size_t stride = 1 + size_t(width) * (colours == Colours::Grey ? 1 : 3);
    length = stride * size_t(picture.height());
    auto rows = std::make_unique_for_overwrite<uchar[]>(length);
    for (int y = 0; y < picture.height(); ++y) {
        const auto* in = reinterpret_cast<const quint32*>(picture.constScanLine(y));
        uchar* out = rows.get() + stride * size_t(y);
        *out++ = 0;
        if (colours == Colours::Grey) {
            for (int x = 0; x < width; ++x)
                out[x] = uchar(in[x]);
        } else {
            for (int x = 0; x < width; ++x) {
                out[3 * x] = uchar(in[x] >> 16);
                out[3 * x + 1] = uchar(in[x] >> 8);
                out[3 * x + 2] = uchar(in[x]);
            }
        }
    }
    return rows;
}

struct CompressorFree {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

} // namespace

QByteArray writeOpaquePng(const QImage& picture)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "ARGB32 words are read as B, G, R, A bytes");
    const QImage::Format format = picture.format();
    if (picture.isNull() || !picture.textKeys().isEmpty() || picture.colorSpace().isValid() || !picture.offset().isNull() ||
        (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_ARGB32 && format != QImage::Format_RGB32))
        return {};
    const Colours colours = coloursOf(picture);
    if (colours == Colours::Translucent)
        return {};

    size_t length = 0;
    const std::unique_ptr<uchar[]> rows = filteredRows(picture, colours, length);
    const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(libdeflate_alloc_compressor(kPngDeflateLevel));
    if (!compressor)
        throw std::bad_alloc();
    const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), length);
    const auto deflated = std::make_unique_for_overwrite<uchar[]>(bound);
    const size_t deflatedLength = libdeflate_zlib_compress(compressor.get(), rows.get(), length, deflated.get(), bound);
    if (deflatedLength == 0)
        throw errors::savingBitmapFailed();

    // IDAT chunks of at most 1 GiB: a chunk's length must stay below 2^31.
    constexpr size_t kMostIdat = size_t(1) << 30;
    const size_t idats = std::max<size_t>(1, (deflatedLength + kMostIdat - 1) / kMostIdat);
    QByteArray bytes;
    bytes.reserve(qsizetype(8 + 25 + 21 + deflatedLength + 12 * idats + 12));
    bytes.append("\x89PNG\r\n\x1a\n", 8);
    uchar header[13];
    putWord(header, quint32(picture.width()));
    putWord(header + 4, quint32(picture.height()));
    header[8] = 8;                                     // bits per sample
    header[9] = colours == Colours::Grey ? 0 : 2;      // grey or RGB
    header[10] = header[11] = header[12] = 0;          // deflate, adaptive filters, not interlaced
    appendChunk(bytes, "IHDR", header, sizeof header);
    // Qt's writer states the density whenever either axis has one, in dots per metre.
    if (picture.dotsPerMeterX() > 0 || picture.dotsPerMeterY() > 0) {
        uchar density[9];
        putWord(density, quint32(std::max(0, picture.dotsPerMeterX())));
        putWord(density + 4, quint32(std::max(0, picture.dotsPerMeterY())));
        density[8] = 1; // per metre
        appendChunk(bytes, "pHYs", density, sizeof density);
    }
    for (size_t at = 0; at < deflatedLength; at += kMostIdat)
        appendChunk(bytes, "IDAT", deflated.get() + at, std::min(kMostIdat, deflatedLength - at));
    appendChunk(bytes, "IEND", nullptr, 0);
    return bytes;
}

} // namespace quill
