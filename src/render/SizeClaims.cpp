#include "SizeClaims.h"

#include "ByteFields.h"

#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace quill {
namespace {

// Deflate codes at most 258 bytes with two bits (PNG, TIFF's Deflate).
constexpr double kDeflateRatio = 1032;
// LZW codes at most 4096 bytes with one code of at least 3 bits (GIF) or 9 bits (TIFF).
constexpr double kGifPixelsPerByte = 4096 * 8 / 3.0;
constexpr double kTiffLzwRatio = 4096 * 8 / 9.0;
// PackBits repeats one byte at most 128 times for two bytes.
constexpr double kPackBitsRatio = 64;
// BMP's run-length codes give at most 255 pixels for two bytes.
constexpr double kBmpRunPixelsPerByte = 127.5;
// JPEG spends at least a bit on each 8 x 8 block (TIFF's JPEG compression).
constexpr double kJpegPixelsPerByte = 64 * 8;
// For the codecs with no such limit (TIFF's LZMA, ZSTD, WebP, JBIG...): far beyond what real
// pictures compress to.
constexpr double kUnboundedPixelsPerByte = 65536;
// The most a GIF frame's LZW data can take: a code of at most 12 bits for each pixel, each after
// a clear code (encoders that store pixels uncompressed clear far less often), and some slack.
constexpr double kGifMostBytesPerPixel = 3;
constexpr qint64 kGifDataSlack = 1024;
constexpr quint32 kGifMostCodeSize = 8;

// The least bytes a picture's data can take: `raw` bytes uncompressed, at a ratio.
bool holds(double available, double raw, double ratio)
{
    return available * ratio >= raw;
}

// `bytes` starts with a PNG signature and header; `available` is what the file has for it.
bool pngFits(const QByteArray& bytes, double available)
{
    const ByteFields n(bytes, true);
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

// --- GIF

// The end of the sub-blocks starting at `at` (the byte after their terminator), and the bytes
// they carry; nothing when they run past the end.
struct SubBlocks {
    qint64 end = 0;
    qint64 carried = 0;
};
std::optional<SubBlocks> subBlocks(const ByteFields& n, qint64 at)
{
    SubBlocks blocks;
    while (n.has(at, 1)) {
        const quint32 length = n.u8(at);
        at += 1 + length;
        if (length == 0) {
            blocks.end = at;
            return blocks;
        }
        blocks.carried += length;
    }
    return std::nullopt;
}

struct GifFrame {
    qint64 end = -1; // -1: not whole
    qint64 left = 0, top = 0, width = 0, height = 0;
    qint64 dataBytes = 0;
    quint32 codeSize = 0; // the LZW minimum code size
};

// The first frame, walking over the extensions before it.
GifFrame firstGifFrame(const QByteArray& bytes)
{
    const ByteFields n(bytes, false);
    GifFrame frame;
    qint64 at = 13;
    if (n.u8(10) & 0x80)
        at += 3 * (qint64(2) << (n.u8(10) & 7)); // the global colour table
    while (n.has(at, 1)) {
        const quint32 introducer = n.u8(at);
        if (introducer == 0x21) { // an extension: its label, then sub-blocks
            const auto blocks = subBlocks(n, at + 2);
            if (!blocks)
                return frame;
            at = blocks->end;
        } else if (introducer == 0x2c) { // the image descriptor
            if (!n.has(at, 10))
                return frame;
            frame.left = n.u16(at + 1), frame.top = n.u16(at + 3);
            frame.width = n.u16(at + 5), frame.height = n.u16(at + 7);
            const quint32 packed = n.u8(at + 9);
            at += 10;
            if (packed & 0x80)
                at += 3 * (qint64(2) << (packed & 7)); // the local colour table
            // The LZW code size, then the data.
            const auto blocks = n.has(at, 1) ? subBlocks(n, at + 1) : std::nullopt;
            if (!blocks)
                return frame;
            frame.codeSize = n.u8(at);
            frame.dataBytes = blocks->carried;
            frame.end = blocks->end;
            return frame;
        } else {
            return frame; // the trailer, or damage: no frame
        }
    }
    return frame;
}

bool gifFits(const QByteArray& bytes)
{
    const ByteFields n(bytes, false);
    // Qt's decoder insists neither on the signature nor on a screen of some size, and spends
    // minutes on some files without them.
    if ((!bytes.startsWith("GIF87a") && !bytes.startsWith("GIF89a")) || !n.has(6, 7) || n.u16(6) == 0 || n.u16(8) == 0)
        return false;
    const qint64 screenWidth = n.u16(6), screenHeight = n.u16(8);
    if (!holds(double(bytes.size()), double(screenWidth) * screenHeight, kGifPixelsPerByte))
        return false;
    // A frame cut short would come out grey where its data ends.
    const GifFrame frame = firstGifFrame(bytes);
    if (frame.end < 0 || frame.width == 0 || frame.height == 0)
        return false;
    // Codes start one bit wider than the pixels, which have at most 8: a larger size leaves the
    // data meaningless (Qt's decoder would draw junk from it).
    if (frame.codeSize > kGifMostCodeSize)
        return false;
    const double pixels = double(frame.width) * frame.height;
    if (!holds(double(frame.dataBytes), pixels, kGifPixelsPerByte)
        || double(frame.dataBytes) > pixels * kGifMostBytesPerPixel + kGifDataSlack)
        return false;
    const qint64 coveredWidth = std::clamp<qint64>(screenWidth - frame.left, 0, frame.width);
    const qint64 coveredHeight = std::clamp<qint64>(screenHeight - frame.top, 0, frame.height);
    return screenWidth * screenHeight - coveredWidth * coveredHeight <= kUndescribedPixels;
}

// --- BMP and icons

// The pixels run-length codes give, from `at` to the end of the bitmap (or of the bytes); each
// row's pixels past its width are not counted, nor rows past the height.
qint64 runLengthPixels(const ByteFields& n, qint64 at, qint64 width, qint64 height, bool fourBits)
{
    qint64 x = 0, y = 0, coded = 0;
    while (y < height && n.has(at, 2)) {
        const quint32 count = n.u8(at), value = n.u8(at + 1);
        at += 2;
        if (count > 0) { // a run
            coded += std::clamp<qint64>(width - x, 0, count);
            x += count;
        } else if (value == 0) { // end of the row
            x = 0;
            ++y;
        } else if (value == 1) { // end of the bitmap
            break;
        } else if (value == 2) { // a jump over pixels
            x += n.u8(at), y += n.u8(at + 1);
            at += 2;
        } else { // `value` pixels as they are, padded to a 16-bit boundary
            coded += std::clamp<qint64>(width - x, 0, value);
            x += value;
            const qint64 bytes = fourBits ? (value + 1) / 2 : value;
            at += (bytes + 1) / 2 * 2;
        }
    }
    return coded;
}

// A device-independent bitmap's header (BMP files after their 14-byte file header, icons);
// the header starts at `headerAt` of `bytes`, and `available` is what the file has for the header
// and pixels. A bitmap's run-length codes (not an icon's) are walked from the file header's offset.
bool dibFits(const QByteArray& bytes, qint64 headerAt, double available, bool icon)
{
    const ByteFields n(bytes, false);
    const quint32 headerSize = n.u32(headerAt);
    double width = 0, height = 0, bits = 0;
    quint32 compression = 0;
    if (headerSize == 12 && n.has(headerAt, 12)) {
        width = n.u16(headerAt + 4), height = n.u16(headerAt + 6), bits = n.u16(headerAt + 10);
    } else if (headerSize >= 40 && n.has(headerAt, 20)) {
        width = std::abs(double(qint32(n.u32(headerAt + 4))));
        height = std::abs(double(qint32(n.u32(headerAt + 8))));
        bits = n.u16(headerAt + 14);
        compression = n.u32(headerAt + 16);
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
    case 2: {
        if (!holds(available, height * width, kBmpRunPixelsPerByte))
            return false;
        if (icon)
            return true;
        const qint64 coded = runLengthPixels(n, n.u32(10), qint64(width), qint64(height), compression == 2);
        return width * height - double(coded) <= double(kUndescribedPixels);
    }
    default:
        return true;
    }
}

bool bmpFits(const QByteArray& bytes)
{
    if (!bytes.startsWith("BM"))
        return true;
    return dibFits(bytes, 14, double(bytes.size()) - 14, false);
}

bool iconFits(const QByteArray& bytes, int image)
{
    const ByteFields d(bytes, false);
    if (!d.has(0, 6))
        return true;
    // The directory's entries themselves: 16 bytes each.
    const qint64 count = d.u16(4);
    if (6 + 16 * count > bytes.size())
        return false;
    if (image < 0 || image >= count)
        return true;
    const qint64 entry = 6 + 16 * qint64(image);
    const qint64 offset = d.u32(entry + 12);
    const double available = std::min<double>(d.u32(entry + 8), double(bytes.size()) - offset);
    const QByteArray start = offset < bytes.size() ? bytes.mid(qsizetype(offset), 40) : QByteArray();
    if (start.startsWith("\x89PNG"))
        return pngFits(start, available);
    return dibFits(start, 0, available, true);
}

// --- TIFF

// The first directory of a TIFF file, classic or BigTIFF: the picture Qt's decoder reads.
class TiffDirectory {
public:
    explicit TiffDirectory(const QByteArray& bytes)
        : bytes_(bytes), n_(bytes, bytes.startsWith("MM"))
    {
        if (!bytes.startsWith("II") && !bytes.startsWith("MM"))
            return;
        const quint32 version = n_.u16(2);
        if (version == 42) {
            big_ = false;
            directory_ = n_.u32(4);
            count_ = n_.u16(directory_);
            entries_ = directory_ + 2;
        } else if (version == 43 && n_.u16(4) == 8) {
            big_ = true;
            const quint64 at = n_.u64(8);
            if (at > quint64(bytes.size()))
                return;
            directory_ = qint64(at);
            const quint64 count = n_.u64(directory_);
            count_ = qint64(std::min<quint64>(count, quint64(bytes.size())));
            entries_ = directory_ + 8;
        } else {
            return;
        }
        read_ = n_.has(entries_, count_ * entrySize());
    }

    bool isRead() const { return read_; }

    bool hasTag(quint32 tag) const
    {
        for (qint64 i = 0; i < count_; ++i)
            if (n_.u16(entries_ + i * entrySize()) == tag)
                return true;
        return false;
    }

    // The values of a tag's entry, or nothing when it is missing or its values lie outside the
    // file. At most `most` values are taken.
    std::optional<std::vector<quint64>> values(quint32 tag, qint64 most = 1 << 24) const
    {
        for (qint64 i = 0; i < count_; ++i) {
            const qint64 at = entries_ + i * entrySize();
            if (n_.u16(at) != tag)
                continue;
            const quint32 type = n_.u16(at + 2);
            const quint64 count = big_ ? n_.u64(at + 4) : n_.u32(at + 4);
            const int size = type == 3 ? 2 : type == 4 || type == 13 ? 4 : type == 16 || type == 18 ? 8 : type == 1 ? 1 : 0;
            if (size == 0)
                return std::nullopt;
            const qint64 inlineBytes = big_ ? 8 : 4;
            const qint64 valueAt = big_ ? at + 12 : at + 8;
            if (count > quint64(bytes_.size()))
                return std::nullopt;
            const qint64 bytes = qint64(count) * size;
            const qint64 from = bytes <= inlineBytes ? valueAt : qint64(big_ ? n_.u64(valueAt) : n_.u32(valueAt));
            if (from < 0 || !n_.has(from, bytes))
                return std::nullopt;
            std::vector<quint64> result;
            const qint64 taken = std::min<qint64>(qint64(count), most);
            result.reserve(size_t(taken));
            for (qint64 k = 0; k < taken; ++k) {
                const qint64 v = from + k * size;
                result.push_back(size == 1 ? n_.u8(v) : size == 2 ? n_.u16(v) : size == 4 ? n_.u32(v) : n_.u64(v));
            }
            return result;
        }
        return std::nullopt;
    }

    // The first value of a tag, or `otherwise`.
    double value(quint32 tag, double otherwise) const
    {
        const auto found = values(tag, 1);
        return found && !found->empty() ? double(found->front()) : otherwise;
    }

private:
    qint64 entrySize() const { return big_ ? 20 : 12; }

    const QByteArray& bytes_;
    ByteFields n_;
    bool big_ = false;
    bool read_ = false;
    qint64 directory_ = 0;
    qint64 count_ = 0;
    qint64 entries_ = 0;
};

// Whether `available` bytes coded by a TIFF compression can hold `rows` rows of `rowBytes`
// bytes, `pixels` pixels.
bool tiffHolds(quint32 compression, double available, double rows, double rowBytes, double pixels)
{
    const double raw = rows * rowBytes;
    switch (compression) {
    case 1: return holds(available, raw, 1);
    case 32773: return holds(available, raw, kPackBitsRatio);
    case 5: return holds(available, raw, kTiffLzwRatio);
    case 8:
    case 32946: return holds(available, raw, kDeflateRatio);
    case 7: return holds(available, pixels, kJpegPixelsPerByte);
    case 2:
    case 3:
    case 4: return available * 8 >= rows; // fax codes: at least a bit for every row
    default: return holds(available, pixels, kUnboundedPixelsPerByte);
    }
}

bool tiffFits(const QByteArray& bytes)
{
    const TiffDirectory directory(bytes);
    if (!directory.isRead())
        return !bytes.startsWith("II\x2b") && !bytes.startsWith("MM\0\x2b"); // a BigTIFF must be read
    const double width = directory.value(256, 0), height = directory.value(257, 0);
    const double bits = directory.value(258, 1), samples = directory.value(277, 1);
    const double compressionCode = directory.value(259, 1);
    // A code is 16 bits; any other value is no codec (and a double past 32 bits has no quint32).
    const quint32 compression = compressionCode >= 0 && compressionCode <= 0xffff ? quint32(compressionCode) : ~0u;
    if (width <= 0 || height <= 0 || bits <= 0 || samples <= 0)
        return true;
    const double available = double(bytes.size());
    if (!tiffHolds(compression == 6 ? ~0u : compression, available, height, std::ceil(width * samples * bits / 8),
                   width * height))
        return false;
    if (compression == 6)
        return true; // old-style JPEG keeps its data where it likes

    // Each strip or tile: within the file, and big enough for its own rows.
    const bool separate = directory.value(284, 1) == 2;
    const double planes = separate ? samples : 1;
    const double pixelBits = (separate ? 1 : samples) * bits;
    const bool tiled = directory.values(322, 1).has_value();
    const double pieceWidth = tiled ? directory.value(322, 0) : width;
    const double pieceHeight = tiled ? directory.value(323, 0) : std::min(height, directory.value(278, height));
    if (pieceWidth <= 0 || pieceHeight <= 0)
        return false;
    const double across = std::ceil(width / pieceWidth), down = std::ceil(height / pieceHeight);
    const double pieces = across * down * planes;
    if (pieces > available) // a byte of offset at least for each
        return false;
    const quint32 offsetTag = tiled ? 324 : 273, countTag = tiled ? 325 : 279;
    const auto offsets = directory.values(offsetTag);
    const auto counts = directory.values(countTag);
    if (!offsets)
        return false; // missing, or lying outside the file
    if (!counts)
        return !directory.hasTag(countTag); // missing: the decoder estimates them
    if (double(offsets->size()) < pieces || double(counts->size()) < pieces)
        return false;
    const double rowBytes = std::ceil(pieceWidth * pixelBits / 8);
    for (size_t i = 0; i < size_t(pieces); ++i) {
        const quint64 offset = (*offsets)[i], count = (*counts)[i];
        if (offset > quint64(bytes.size()) || count > quint64(bytes.size()) - offset)
            return false;
        // The last strip of a plane may be shorter; tiles are whole.
        const double rows = tiled ? pieceHeight : std::min(pieceHeight, height - std::fmod(double(i), down) * pieceHeight);
        if (!tiffHolds(compression, double(count), rows, rowBytes, rows * pieceWidth))
            return false;
    }
    return true;
}

} // namespace

bool bytesCanHoldClaim(const QByteArray& bytes, const char* format, int image)
{
    if (std::strcmp(format, "png") == 0)
        return pngFits(bytes.left(26), double(bytes.size()));
    if (std::strcmp(format, "gif") == 0)
        return gifFits(bytes);
    if (std::strcmp(format, "bmp") == 0)
        return bmpFits(bytes);
    if (std::strcmp(format, "ico") == 0)
        return iconFits(bytes, image);
    if (std::strcmp(format, "tiff") == 0)
        return tiffFits(bytes);
    return true;
}

bool fileCanHoldClaim(QIODevice& file, const char* format, int image)
{
    const qint64 position = file.pos();
    const QByteArray bytes = file.seek(0) ? file.read(std::max<qint64>(0, file.size())) : QByteArray();
    file.seek(position);
    return bytesCanHoldClaim(bytes, format, image);
}

qsizetype gifFirstFrameEnd(const QByteArray& bytes)
{
    return qsizetype(firstGifFrame(bytes).end);
}

} // namespace quill
