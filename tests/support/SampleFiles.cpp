/*
 * Builds picture files in memory, some of them valid and some with headers that claim more than
 * they hold. qtFile goes through Qt's writers, while the PNG, GIF, BMP and TIFF builders put their
 * bytes together with the append helpers below. The claiming functions either build a header
 * around the false size or patch it into a valid JPEG or JPEG XR file. truncated and bitFlipped
 * damage bytes from any source. The functions share no state, so they can be called in any order.
 */
#include "SampleFiles.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

#include <random>
#include <zlib.h>

namespace samples {
namespace {

// Keeps only the low 16 bits, low byte first: 0x1234 becomes 34 12.
void appendLe16(QByteArray& out, quint32 value)
{
    out.append(char(value & 0xff)).append(char((value >> 8) & 0xff));
}

void appendLe32(QByteArray& out, quint32 value)
{
    appendLe16(out, value & 0xffff);
    appendLe16(out, value >> 16);
}

void appendBe32(QByteArray& out, quint32 value)
{
    out.append(char(value >> 24)).append(char((value >> 16) & 0xff)).append(char((value >> 8) & 0xff)).append(char(value & 0xff));
}

// GIF's LZW data without compression: a clear code before the table would grow past the first code
// size, so every code is a plain palette index of the same width. Every decoder reads it.
QByteArray gifImageData(const QByteArray& indices, int minimumCodeSize)
{
    // The two codes after the palette indices are reserved: with a minimum size of 2, clear is 4,
    // end is 5 and each code takes 3 bits. Indices must stay below clear, or they would be read as
    // one of these.
    const int clear = 1 << minimumCodeSize;
    const int codeSize = minimumCodeSize + 1;
    // A decoder adds a table entry for each literal after the first since a clear. At size 2 the
    // first free code is 6: the second literal adds 6, and a third would add 7, fill the 3-bit
    // range and widen the next code to 4 bits. Clearing after clear - 2 = 2 literals stops short
    // of that.
    const int literalsPerClear = clear - 2;
    QByteArray packed;
    quint32 bits = 0;
    int bitCount = 0;
    auto put = [&](int code) {
        // Codes are packed from the low bit up. The 3-bit codes 4, 1, 1 give 4 + 8 + 64 = 0x4c,
        // which goes out as a byte and leaves one bit waiting.
        bits |= quint32(code) << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8) {
            packed.append(char(bits & 0xff));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    for (qsizetype i = 0; i < indices.size(); ++i) {
        // Index 0 also meets this test, so image data with pixels begins with a clear code.
        if (i % literalsPerClear == 0)
            put(clear);
        put(quint8(indices[i]));
    }
    put(clear + 1);
    // The leftover bits go out as one last byte, its upper bits zero.
    if (bitCount > 0)
        packed.append(char(bits & 0xff));

    QByteArray out;
    out.append(char(minimumCodeSize));
    // A block's length is a single byte, so the data is cut into pieces of at most 255 bytes. The
    // zero length after the loop ends the list.
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        out.append(char(block.size())).append(block);
    }
    out.append('\0');
    return out;
}

} // namespace

QByteArray qtFile(const QImage& picture, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(picture))
        return {};
    return bytes;
}

QByteArray gifFile(int screenWidth, int screenHeight, const QList<QRgb>& palette, const QList<GifFrame>& frames,
                   int transparentIndex)
{
    // Finds the smallest power of two that holds the palette, at least 2: five colours give
    // sizeBits 3 and a table of eight, the last three black. The header has three bits for
    // sizeBits - 1, so a palette may have at most 256 colours.
    int sizeBits = 1;
    while ((1 << sizeBits) < palette.size())
        ++sizeBits;
    QByteArray out("GIF89a");
    appendLe16(out, quint32(screenWidth));
    appendLe16(out, quint32(screenHeight));
    // The flags byte says that a global table follows (0x80), gives the colour resolution (0x70)
    // and the table size as sizeBits - 1, so five colours make 0xf2. The two zeros are the
    // background index and the aspect ratio.
    out.append(char(0x80 | 0x70 | (sizeBits - 1))).append('\0').append('\0');
    for (int i = 0; i < (1 << sizeBits); ++i) {
        const QRgb colour = i < palette.size() ? palette[i] : 0;
        out.append(char(qRed(colour))).append(char(qGreen(colour))).append(char(qBlue(colour)));
    }
    if (frames.size() > 1)
        out.append(QByteArray::fromHex("21ff0b") + "NETSCAPE2.0" + QByteArray::fromHex("0301000000")); // loop forever
    for (const GifFrame& frame : frames) {
        // Graphic control: restore to background between frames, the delay, the transparent index.
        out.append(QByteArray::fromHex("21f904"));
        // Disposal method 2 sits above the low bit, which says whether the transparent index
        // counts: 9 with transparency, 8 without.
        out.append(char((2 << 2) | (transparentIndex >= 0 ? 1 : 0)));
        appendLe16(out, quint32(frame.delayCentiseconds));
        out.append(char(transparentIndex >= 0 ? transparentIndex : 0)).append('\0');
        out.append(',');
        appendLe16(out, quint32(frame.rect.x()));
        appendLe16(out, quint32(frame.rect.y()));
        appendLe16(out, quint32(frame.rect.width()));
        appendLe16(out, quint32(frame.rect.height()));
        // Zero flags mean no local colour table and no interlacing, so the frame uses the global
        // palette and its rows run in order.
        out.append('\0');
        // GIF allows no minimum code size below 2, so a two-colour palette still uses 2 here
        // although its table needs one bit.
        out.append(gifImageData(frame.indices, std::max(2, sizeBits)));
    }
    out.append(';');
    return out;
}

GifFrame gifFrameOf(const QImage& indexed)
{
    Q_ASSERT(indexed.format() == QImage::Format_Indexed8);
    QByteArray indices;
    indices.reserve(qsizetype(indexed.width()) * indexed.height());
    // Copies row by row because scan lines are padded to four bytes: a picture 5 wide has lines of
    // 8 bytes, and only 5 are indices.
    for (int y = 0; y < indexed.height(); ++y)
        indices.append(reinterpret_cast<const char*>(indexed.constScanLine(y)), indexed.width());
    return GifFrame{QRect(0, 0, indexed.width(), indexed.height()), indices};
}

QByteArray gifOf(const QImage& indexed)
{
    return gifFile(indexed.width(), indexed.height(), indexed.colorTable(), {gifFrameOf(indexed)});
}

QByteArray icon(const QList<QImage>& pictures)
{
    // Qt writes one picture per icon file: a 6-byte header, one 16-byte entry, then the data.
    QList<QByteArray> singles;
    for (const QImage& picture : pictures)
        singles.append(qtFile(picture, "ico"));
    QByteArray out;
    appendLe16(out, 0);
    appendLe16(out, 1);
    appendLe16(out, quint32(singles.size()));
    // The data starts after the header and all the entries: with two pictures the first one lies
    // at 6 + 32 = 38.
    quint32 offset = quint32(6 + 16 * singles.size());
    for (const QByteArray& single : singles) {
        const quint32 size = quint32(single.size() - 22);
        // The first eight bytes of an entry describe the picture and stay valid. Its size and
        // offset are written anew, because the offset Qt wrote was for a file with one picture.
        out.append(single.mid(6, 8));
        appendLe32(out, size);
        appendLe32(out, offset);
        offset += size;
    }
    for (const QByteArray& single : singles)
        out.append(single.mid(22));
    return out;
}

QByteArray pngChunk(const char type[4], const QByteArray& data)
{
    QByteArray out;
    appendBe32(out, quint32(data.size()));
    // The CRC covers the type and the data but not the length, so those two are joined first.
    const QByteArray body = QByteArray(type, 4) + data;
    out.append(body);
    appendBe32(out, quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
    return out;
}

QByteArray pngFile(quint32 width, quint32 height, int bitDepth, int colourType, const QByteArray& scanlines,
                   const QByteArray& chunksBeforeData)
{
    QByteArray header;
    appendBe32(header, width);
    appendBe32(header, height);
    // The three zeros are the compression method, the filter method and no interlacing.
    header.append(char(bitDepth)).append(char(colourType)).append('\0').append('\0').append('\0');
    // qCompress gives a zlib stream behind a four-byte length of its own.
    const QByteArray zlib = qCompress(scanlines).mid(4);
    return QByteArray::fromHex("89504e470d0a1a0a") + pngChunk("IHDR", header) + chunksBeforeData
           + pngChunk("IDAT", zlib) + pngChunk("IEND", {});
}

QByteArray pngClaiming(quint32 width, quint32 height)
{
    // Three rows of RGB at the claimed width, the rest missing.
    const QByteArray rows(qsizetype(3) * (1 + qsizetype(width) * 3), '\0');
    return pngFile(width, height, 8, 2, rows);
}

QByteArray bmpClaiming(qint32 width, qint32 height)
{
    QByteArray out("BM");
    // BMP rows are padded to four bytes: 5 pixels take 15 bytes, stored as 16. The products with
    // the height below are 32-bit and wrap for very large claims.
    const quint32 rowBytes = (quint32(width) * 3 + 3) / 4 * 4;
    appendLe32(out, 54 + rowBytes * quint32(height)); // the size the header would need
    appendLe32(out, 0);
    appendLe32(out, 54);
    appendLe32(out, 40);
    appendLe32(out, quint32(width));
    appendLe32(out, quint32(height));
    appendLe16(out, 1);
    appendLe16(out, 24);
    appendLe32(out, 0); // no compression
    appendLe32(out, rowBytes * quint32(height));
    appendLe32(out, 2835);
    appendLe32(out, 2835);
    appendLe32(out, 0);
    appendLe32(out, 0);
    // The pixel data is 4096 bytes whatever size is claimed, so a huge claim costs no memory here.
    out.append(QByteArray(4096, char(0x80)));
    return out;
}

QByteArray gifClaiming(quint16 width, quint16 height)
{
    // The screen and the one frame both claim the size; the frame holds a few pixels.
    QByteArray gif = gifFile(width, height, {qRgb(0, 0, 0), qRgb(255, 255, 255)},
                             {GifFrame{QRect(0, 0, width, height), QByteArray(64, '\1')}});
    return gif;
}

QByteArray jpegClaiming(quint16 width, quint16 height)
{
    QByteArray jpeg = qtFile(photo(32, 24), "jpeg", 90);
    // The baseline frame header: FF C0, length, precision, then height and width big-endian.
    const qsizetype frame = jpeg.indexOf(QByteArray::fromHex("ffc0"));
    if (frame < 0)
        return {};
    // The height lies 5 bytes past the marker's start: two for the marker, two for the length and
    // one for the precision. A height of 300 is stored as 01 2c.
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 0xff);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 0xff);
    return jpeg;
}

QByteArray tiffClaiming(quint32 width, quint32 height)
{
    // A little-endian grey TIFF, one strip, whose strip holds 256 bytes.
    struct Entry {
        quint16 tag, type;
        quint32 count, value;
    };
    const quint32 dataOffset = 8;
    const quint32 dataBytes = 256;
    // The entries are in ascending tag order, as TIFF requires.
    const QList<Entry> entries = {
        {256, 4, 1, width},
        {257, 4, 1, height},
        {258, 3, 1, 8},
        {259, 3, 1, 1},
        {262, 3, 1, 1},
        {273, 4, 1, dataOffset},
        {277, 3, 1, 1},
        {278, 4, 1, height},
        {279, 4, 1, width * height}, // as much as the claim needs, wrapping if it must
    };
    QByteArray out("II");
    appendLe16(out, 42);
    // The directory follows the strip, at 8 + 256 = 264.
    appendLe32(out, dataOffset + dataBytes);
    out.append(QByteArray(dataBytes, char(0x40)));
    appendLe16(out, quint32(entries.size()));
    for (const Entry& entry : entries) {
        appendLe16(out, entry.tag);
        appendLe16(out, entry.type);
        appendLe32(out, entry.count);
        // Type 3 is a 16-bit value, which fills the first half of the four-byte field; the zero
        // fills the rest.
        if (entry.type == 3) {
            appendLe16(out, entry.value);
            appendLe16(out, 0);
        } else {
            appendLe32(out, entry.value);
        }
    }
    // A next-directory offset of zero ends the chain.
    appendLe32(out, 0);
    return out;
}

QByteArray icoClaiming(quint32 width, quint32 height)
{
    const QByteArray png = pngClaiming(width, height);
    QByteArray out;
    appendLe16(out, 0);
    appendLe16(out, 1); // icon
    appendLe16(out, 1); // one image
    out.append('\0').append('\0'); // 0 stands for 256 in the directory
    out.append('\0').append('\0');
    appendLe16(out, 1);
    appendLe16(out, 32);
    appendLe32(out, quint32(png.size()));
    // The image starts right after the 6-byte header and the single 16-byte entry. The directory
    // has one byte for each side, so the claimed size stands only in the PNG's own header.
    appendLe32(out, 22);
    return out + png;
}

QByteArray jpegXrClaiming(quint32 width, quint32 height, const QImage& picture)
{
    QByteArray file = jpegXrFile(picture.isNull() ? photo(32, 24) : picture);
    if (file.isEmpty())
        return {};
    // The container is TIFF-like: its first directory's ImageWidth and ImageHeight entries.
    const quint32 directory = qFromLittleEndian<quint32>(file.constData() + 4);
    if (directory + 2 <= quint32(file.size())) {
        const quint16 count = qFromLittleEndian<quint16>(file.constData() + directory);
        for (quint16 i = 0; i < count; ++i) {
            // A directory is a two-byte count followed by 12-byte entries: tag, type, count, and
            // the value at offset 8.
            const qsizetype entry = qsizetype(directory) + 2 + 12 * i;
            if (entry + 12 > file.size())
                break;
            const quint16 tag = qFromLittleEndian<quint16>(file.constData() + entry);
            if (tag == 0xbc80 || tag == 0xbc81) {
                // The type is set to LONG because the value below is written as four bytes; an
                // entry left as SHORT would be read as two.
                file[entry + 2] = 4; // LONG
                file[entry + 3] = 0;
                qToLittleEndian<quint32>(tag == 0xbc80 ? width : height, file.data() + entry + 8);
            }
        }
    }
    // The image header after "WMPHOTO\0": two bytes, a flags byte whose top bit marks the short
    // (16-bit) size fields, a format byte, then width - 1 and height - 1, big-endian.
    const qsizetype header = file.indexOf(QByteArray("WMPHOTO\0", 8));
    if (header < 0)
        return {};
    // The flags byte follows the 8-byte signature and two more bytes, hence offset 10.
    const bool shortHeader = quint8(file[header + 10]) & 0x80;
    if (shortHeader) {
        // The short form cannot hold more than 0xffff, so a width of 70000 is stored as 65535,
        // meaning 65536, while the directory keeps 70000.
        qToBigEndian<quint16>(quint16(std::min<quint32>(width - 1, 0xffff)), file.data() + header + 12);
        qToBigEndian<quint16>(quint16(std::min<quint32>(height - 1, 0xffff)), file.data() + header + 14);
    } else {
        qToBigEndian<quint32>(width - 1, file.data() + header + 12);
        qToBigEndian<quint32>(height - 1, file.data() + header + 16);
    }
    return file;
}

QByteArray pngOfZeros(quint32 width, quint32 height)
{
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    // This one row is fed to deflate again for each line, so memory holds a single row and the
    // compressed stream, never the whole picture.
    const QByteArray row(qsizetype(width) + 1, '\0'); // filter byte "none" and the pixels
    QByteArray zlib;
    char chunk[65536];
    auto drain = [&](int flush) {
        int status = Z_OK;
        // A full output buffer means deflate may have more to give, so it is called again. Space
        // left over means that it has taken all the input, and the row can be set again.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(chunk);
            stream.avail_out = sizeof chunk;
            status = deflate(&stream, flush);
            zlib.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        } while (stream.avail_out == 0 && status != Z_STREAM_END);
    };
    for (quint32 y = 0; y < height; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        stream.avail_in = uInt(row.size());
        drain(Z_NO_FLUSH);
    }
    // Finishing writes out what deflate still holds and the checksum; without it the zlib stream
    // would be incomplete.
    drain(Z_FINISH);
    deflateEnd(&stream);

    QByteArray header;
    appendBe32(header, width);
    appendBe32(header, height);
    header.append(char(8)).append(char(0)).append('\0').append('\0').append('\0');
    return QByteArray::fromHex("89504e470d0a1a0a") + pngChunk("IHDR", header) + pngChunk("IDAT", zlib)
           + pngChunk("IEND", {});
}

QByteArray truncated(const QByteArray& bytes, qsizetype length)
{
    // A length beyond the end gives all the bytes.
    return bytes.left(length);
}

QByteArray bitFlipped(const QByteArray& bytes, quint32 seed, int flips, qsizetype keep)
{
    QByteArray out = bytes;
    // With nothing past the kept bytes there is no position to draw, and the range below would be
    // empty.
    if (out.size() <= keep)
        return out;
    std::mt19937 generator(seed);
    // Both bounds are inclusive, hence size - 1.
    std::uniform_int_distribution<qsizetype> position(keep, out.size() - 1);
    std::uniform_int_distribution<int> bit(0, 7);
    for (int i = 0; i < flips; ++i) {
        // Positions can repeat, and the same bit drawn twice flips back, so flips is the largest
        // number of changed bits, not an exact one.
        const qsizetype at = position(generator);
        out[at] = char(quint8(out[at]) ^ (1u << bit(generator)));
    }
    return out;
}

QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The ramp runs from 0 at the left edge to 255 at the right. A width of 1 would divide
            // by zero, so it gets the middle value; the height is treated the same way.
            const int red = width > 1 ? 255 * x / (width - 1) : 128;
            const int green = height > 1 ? 255 * y / (height - 1) : 128;
            const int blue = (red + green) / 2;
            // qRgb sets alpha to 255, so the value is also correct as a premultiplied one. In a 32
            // x 24 picture the top right pixel has red 255, green 0 and blue 255 - 127 = 128.
            line[x] = qRgb(red, green, 255 - blue);
        }
    }
    return image;
}

} // namespace samples
