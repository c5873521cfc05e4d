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

// Whether every word of a row is opaque, and whether every one is a grey (blue == green == red).
// `opaque` is or-ed into each word: 0xff000000 where the fourth byte is no alpha.
struct RowColours {
    bool opaque = true;
    bool grey = true;
};

RowColours coloursOf(const quint32* row, int width, quint32 opaque)
{
    quint32 alpha = 0xff000000u;
    quint32 notGrey = 0;
    for (int x = 0; x < width; ++x) {
        const quint32 word = row[x] | opaque;
        alpha &= word;
        notGrey |= (word ^ (word >> 8)) & 0xffffu;
    }
    return {alpha == 0xff000000u, notGrey == 0};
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

// PNG's filtered stream with filter 0 (none) on every row: the measured fastest for text art, and
// the smallest or near it (other filters spread the flat background into noise). Grey rows are one
// byte a pixel, RGB rows three; the stream is grey until a row is not, and is then widened.
class FilteredRows {
public:
    FilteredRows(int width, int height) : width_(width), height_(height) { allocate(1); }

    bool grey() const { return channels_ == 1; }
    const uchar* data() const { return rows_.get(); }
    size_t length() const { return stride() * size_t(height_); }

    void put(int y, const quint32* in, bool greyRow)
    {
        if (grey() && !greyRow)
            widen(y);
        uchar* out = rows_.get() + stride() * size_t(y);
        *out++ = 0;
        if (grey()) {
            for (int x = 0; x < width_; ++x)
                out[x] = uchar(in[x]);
        } else {
            for (int x = 0; x < width_; ++x) {
                out[3 * x] = uchar(in[x] >> 16);
                out[3 * x + 1] = uchar(in[x] >> 8);
                out[3 * x + 2] = uchar(in[x]);
            }
        }
    }

private:
    size_t stride() const { return 1 + size_t(width_) * channels_; }
    void allocate(int channels)
    {
        channels_ = channels;
        rows_ = std::make_unique_for_overwrite<uchar[]>(length());
    }
    // From grey to RGB: the `rows` rows written so far, each grey byte three times.
    void widen(int rows)
    {
        const std::unique_ptr<uchar[]> greyRows = std::move(rows_);
        const size_t greyStride = stride();
        allocate(3);
        for (int y = 0; y < rows; ++y) {
            const uchar* in = greyRows.get() + greyStride * size_t(y);
            uchar* out = rows_.get() + stride() * size_t(y);
            *out++ = *in++;
            for (int x = 0; x < width_; ++x)
                out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = in[x];
        }
    }

    int width_ = 0;
    int height_ = 0;
    int channels_ = 1;
    std::unique_ptr<uchar[]> rows_;
};

struct CompressorFree {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

} // namespace

QByteArray writeOpaquePng(const OpaqueRows& rows)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "ARGB32 words are read as B, G, R, A bytes");
    const int width = rows.size.width();
    const int height = rows.size.height();
    if (rows.size.isEmpty())
        return {};
    const quint32 opaque = rows.alphaIgnored ? 0xff000000u : 0u;
    FilteredRows filtered(width, height);
    for (int y = 0; y < height; ++y) {
        const quint32* row = rows.row(y);
        const RowColours colours = coloursOf(row, width, opaque);
        if (!colours.opaque)
            return {};
        filtered.put(y, row, colours.grey);
    }

    const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(libdeflate_alloc_compressor(kPngDeflateLevel));
    if (!compressor)
        throw std::bad_alloc();
    const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), filtered.length());
    const auto deflated = std::make_unique_for_overwrite<uchar[]>(bound);
    const size_t deflatedLength = libdeflate_zlib_compress(compressor.get(), filtered.data(), filtered.length(), deflated.get(), bound);
    if (deflatedLength == 0)
        throw errors::savingBitmapFailed();

    // IDAT chunks of at most 1 GiB: a chunk's length must stay below 2^31.
    constexpr size_t kMostIdat = size_t(1) << 30;
    const size_t idats = std::max<size_t>(1, (deflatedLength + kMostIdat - 1) / kMostIdat);
    QByteArray bytes;
    bytes.reserve(qsizetype(8 + 25 + 21 + deflatedLength + 12 * idats + 12));
    bytes.append("\x89PNG\r\n\x1a\n", 8);
    uchar header[13];
    putWord(header, quint32(width));
    putWord(header + 4, quint32(height));
    header[8] = 8;                                // bits per sample
    header[9] = filtered.grey() ? 0 : 2;          // grey or RGB
    header[10] = header[11] = header[12] = 0;     // deflate, adaptive filters, not interlaced
    appendChunk(bytes, "IHDR", header, sizeof header);
    // Qt's writer states the density whenever either axis has one, in dots per metre.
    if (rows.dotsPerMeterX > 0 || rows.dotsPerMeterY > 0) {
        uchar density[9];
        putWord(density, quint32(std::max(0, rows.dotsPerMeterX)));
        putWord(density + 4, quint32(std::max(0, rows.dotsPerMeterY)));
        density[8] = 1; // per metre
        appendChunk(bytes, "pHYs", density, sizeof density);
    }
    for (size_t at = 0; at < deflatedLength; at += kMostIdat)
        appendChunk(bytes, "IDAT", deflated.get() + at, std::min(kMostIdat, deflatedLength - at));
    appendChunk(bytes, "IEND", nullptr, 0);
    return bytes;
}

QByteArray writeOpaquePng(const QImage& picture)
{
    const QImage::Format format = picture.format();
    if (picture.isNull() || !picture.textKeys().isEmpty() || picture.colorSpace().isValid() || !picture.offset().isNull() ||
        (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_ARGB32 && format != QImage::Format_RGB32))
        return {};
    return writeOpaquePng(OpaqueRows{picture.size(), picture.dotsPerMeterX(), picture.dotsPerMeterY(),
                                     [&](int y) { return reinterpret_cast<const quint32*>(picture.constScanLine(y)); },
                                     format == QImage::Format_RGB32});
}

} // namespace quill
