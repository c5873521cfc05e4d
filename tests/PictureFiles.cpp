/*
 * Makes image files in memory, byte by byte or through Qt and libjpeg, including headers with no
 * pixel data behind them. The append helpers write integers in a format's byte order: big-endian
 * for PNG and Exif, little-endian for BMP, GIF and icons. PNG files are built from pngStart and
 * appendChunk, animated GIF files with lzwCodes; jpegClaiming and icon start from a finished
 * encoding and alter or regroup its bytes. writeFile and readFile move such bytes to and from
 * disk.
 */
#include "PictureFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QtEndian>

#include <array>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace picturefiles {
namespace {

void appendBigEndian16(QByteArray& out, quint16 value)
{
    out.append(char(value >> 8)).append(char(value & 0xff));
}

void appendBigEndian32(QByteArray& out, quint32 value)
{
    appendBigEndian16(out, quint16(value >> 16));
    appendBigEndian16(out, quint16(value & 0xffff));
}

void appendLittleEndian16(QByteArray& out, quint16 value)
{
    out.append(char(value & 0xff)).append(char(value >> 8));
}

void appendLittleEndian32(QByteArray& out, quint32 value)
{
    appendLittleEndian16(out, quint16(value & 0xffff));
    appendLittleEndian16(out, quint16(value >> 16));
}

// The table holds the remainder of each byte value under the reversed CRC-32 polynomial, so the
// final loop handles a whole byte per step. Starting from all ones and inverting at the end is
// what PNG requires.
quint32 crc32(const QByteArray& bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (const char byte : bytes)
        c = table[(c ^ quint8(byte)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void appendChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    // The length counts the data alone, while the checksum covers type and data: an empty IEND has
    // length 0 and a checksum over its four letters.
    appendBigEndian32(out, quint32(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    out.append(typed);
    appendBigEndian32(out, crc32(typed));
}

QByteArray pngStart(QSize size, int bitDepth, int colourType)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian32(header, quint32(size.width()));
    appendBigEndian32(header, quint32(size.height()));
    // The three zeros are deflate compression, the standard filter method and no interlacing.
    header.append(char(bitDepth)).append(char(colourType)).append('\0').append('\0').append('\0');
    appendChunk(out, "IHDR", header);
    return out;
}

// GIF's LZW with the code width held at 9 bits: a clear code before the table can grow past it.
QByteArray lzwCodes(const QImage& frame)
{
    QByteArray out;
    quint32 bits = 0;
    int count = 0;
    // Codes are packed low bits first, with fewer than 8 bits left over between calls. Clear (256)
    // writes 00 and keeps one set bit; pixel 5 then writes 0B and keeps two zero bits.
    const auto put = [&](quint32 code) {
        bits |= code << count;
        count += 9;
        while (count >= 8) {
            out.append(char(bits & 0xff));
            bits >>= 8;
            count -= 8;
        }
    };
    int sinceClear = 0;
    put(256);
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            // A decoder adds a table entry per code after the first, so 100 codes take it from 258
            // entries to 357, below the 512 where codes grow to 10 bits.
            if (sinceClear == 100) {
                put(256);
                sinceClear = 0;
            }
            // Each pixel goes out as its own literal code, so the frame must hold 8-bit indices.
            put(frame.constScanLine(y)[x]);
            ++sinceClear;
        }
    }
    put(257);
    if (count > 0)
        out.append(char(bits & 0xff));
    return out;
}

} // namespace

QByteArray encoded(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(picture))
        return {};
    return bytes;
}

QByteArray png(QSize size, int bitDepth, int colourType, const QByteArray& rows, const QByteArray& palette,
               const QByteArray& transparency)
{
    static const QMap<int, int> channels = {{0, 1}, {2, 3}, {3, 1}, {4, 2}, {6, 4}};
    // Rounded up to whole bytes, as PNG rows are: 5 pixels of 1 bit take 1 byte, 2 pixels of
    // 16-bit RGB take 12. The rows passed in must be packed this way, without filter bytes.
    const int rowBytes = (size.width() * channels.value(colourType) * bitDepth + 7) / 8;
    QByteArray filtered;
    for (int y = 0; y < size.height(); ++y)
        filtered.append('\0').append(rows.mid(y * rowBytes, rowBytes));

    QByteArray out = pngStart(size, bitDepth, colourType);
    // The order matters: PLTE has to come before tRNS, and both before IDAT.
    if (!palette.isEmpty())
        appendChunk(out, "PLTE", palette);
    if (!transparency.isEmpty())
        appendChunk(out, "tRNS", transparency);
    appendChunk(out, "IDAT", qCompress(filtered).mid(4)); // qCompress puts a length before the zlib stream
    appendChunk(out, "IEND", {});
    return out;
}

QByteArray pngHeaderOnly(QSize size)
{
    return pngStart(size, 8, 6);
}

QByteArray bmpHeaderOnly(QSize size)
{
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in 16.
    const quint32 rowBytes = (quint32(size.width()) * 3 + 3) / 4 * 4;
    const quint32 pixelBytes = rowBytes * quint32(size.height());
    QByteArray out("BM");
    // 54 is the 14-byte file header plus the 40-byte info header; the file size counts the pixel
    // bytes although no pixels follow.
    appendLittleEndian32(out, 54 + pixelBytes);
    appendLittleEndian32(out, 0);
    appendLittleEndian32(out, 54);
    appendLittleEndian32(out, 40);
    appendLittleEndian32(out, quint32(size.width()));
    appendLittleEndian32(out, quint32(size.height()));
    appendLittleEndian16(out, 1);
    appendLittleEndian16(out, 24);
    appendLittleEndian32(out, 0);
    appendLittleEndian32(out, pixelBytes);
    for (int i = 0; i < 4; ++i)
        appendLittleEndian32(out, 0);
    return out;
}

QByteArray jpegClaiming(QSize size)
{
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(0xff336699u);
    QByteArray out = jpeg(picture);
    // The frame header: FF C0, length, precision, then height and width, big-endian.
    const qsizetype frame = out.indexOf(QByteArray("\xff\xc0", 2));
    // A height of 5000 is 0x1388, written as 13 88. The scan data still codes 32 by 24 pixels, so
    // only the claimed size changes.
    out[frame + 5] = char(size.height() >> 8);
    out[frame + 6] = char(size.height() & 0xff);
    out[frame + 7] = char(size.width() >> 8);
    out[frame + 8] = char(size.width() & 0xff);
    return out;
}

QByteArray gifHeaderOnly(QSize size)
{
    QByteArray out("GIF89a");
    appendLittleEndian16(out, quint16(size.width()));
    appendLittleEndian16(out, quint16(size.height()));
    out.append(char(0x80)).append('\0').append('\0'); // a 2-entry colour table
    out.append(QByteArray(6, '\0'));
    out.append(char(0x2c));
    appendLittleEndian16(out, 0);
    appendLittleEndian16(out, 0);
    appendLittleEndian16(out, quint16(size.width()));
    appendLittleEndian16(out, quint16(size.height()));
    out.append('\0').append(char(8));
    return out;
}

QByteArray gif(const QList<QImage>& frames)
{
    // The first frame gives the colour table and the screen size for the whole file, so the list
    // must not be empty and later frames need the same palette.
    const QList<QRgb> table = frames.first().colorTable();
    QByteArray out("GIF89a");
    appendLittleEndian16(out, quint16(frames.first().width()));
    appendLittleEndian16(out, quint16(frames.first().height()));
    out.append(char(0xf7)).append('\0').append('\0'); // a 256-entry colour table
    int transparent = -1;
    for (int i = 0; i < 256; ++i) {
        const QRgb colour = i < table.size() ? table[i] : 0u;
        out.append(char(qRed(colour))).append(char(qGreen(colour))).append(char(qBlue(colour)));
        if (i < table.size() && qAlpha(colour) == 0 && transparent < 0)
            transparent = i;
    }
    for (const QImage& frame : frames) {
        out.append(char(0x21)).append(char(0xf9)).append(char(4));
        out.append(char(transparent >= 0 ? 0x09 : 0x08)); // restore to background; transparency flag
        appendLittleEndian16(out, 10);
        out.append(char(std::max(transparent, 0))).append('\0');
        out.append(char(0x2c));
        appendLittleEndian16(out, 0);
        appendLittleEndian16(out, 0);
        appendLittleEndian16(out, quint16(frame.width()));
        appendLittleEndian16(out, quint16(frame.height()));
        out.append('\0').append(char(8));
        const QByteArray codes = lzwCodes(frame);
        // Image data goes in sub-blocks whose length fits one byte: 300 bytes become blocks of 255
        // and 45, and a zero length ends them.
        for (qsizetype at = 0; at < codes.size(); at += 255) {
            const QByteArray block = codes.mid(at, 255);
            out.append(char(block.size())).append(block);
        }
        out.append('\0');
    }
    out.append(char(0x3b));
    return out;
}

QByteArray icon(const QList<QImage>& pictures)
{
    // Qt writes one picture per icon file: a 6-byte header, one 16-byte entry, then the data.
    QList<QByteArray> singles;
    for (const QImage& picture : pictures)
        singles.append(encoded(picture, "ico"));
    QByteArray out;
    appendLittleEndian16(out, 0);
    appendLittleEndian16(out, 1);
    appendLittleEndian16(out, quint16(singles.size()));
    // Picture data begins after the shared header and all entries: with two pictures, at 6 + 32 =
    // 38.
    quint32 offset = quint32(6 + 16 * singles.size());
    for (const QByteArray& single : singles) {
        // 22 is the 6-byte header and 16-byte entry of the single file. The entry's first 8 bytes
        // are kept; its size and offset are written anew because the data moves.
        const quint32 size = quint32(single.size() - 22);
        out.append(single.mid(6, 8));
        appendLittleEndian32(out, size);
        appendLittleEndian32(out, offset);
        offset += size;
    }
    for (const QByteArray& single : singles)
        out.append(single.mid(22));
    return out;
}

QByteArray withExifOrientation(const QByteArray& jpeg, int orientation)
{
    QByteArray exif("Exif\0\0", 6);
    exif.append("MM\0*", 4);
    appendBigEndian32(exif, 8);      // the first directory follows the header
    appendBigEndian16(exif, 1);      // one entry:
    appendBigEndian16(exif, 0x0112); // Orientation,
    appendBigEndian16(exif, 3);      // SHORT,
    appendBigEndian32(exif, 1);      // one value,
    // A SHORT fills the first two bytes of the four-byte value field, hence the zeros after it.
    appendBigEndian16(exif, quint16(orientation));
    appendBigEndian16(exif, 0);
    appendBigEndian32(exif, 0);      // no next directory

    QByteArray segment("\xff\xe1", 2);
    // The length counts itself but not the marker: 32 bytes of Exif give 34.
    appendBigEndian16(segment, quint16(exif.size() + 2));
    segment.append(exif);
    return jpeg.left(2) + segment + jpeg.mid(2); // right after the start-of-image marker
}

bool writeJpeg(const QString& path, QSize size, JpegColours colours, const std::function<void(int, uchar*)>& fillRow)
{
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (file == nullptr)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    const bool cmyk = colours == JpegColours::AdobeCmyk;
    info.input_components = cmyk ? 4 : 3;
    info.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    // The defaults depend on the input colour space, so that has to be set before this call; the
    // quality comes after it, or it would be reset.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    jpeg_start_compress(&info, TRUE);
    QByteArray row(size.width() * info.input_components, '\0');
    while (info.next_scanline < info.image_height) {
        fillRow(int(info.next_scanline), reinterpret_cast<uchar*>(row.data()));
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPLE*>(row.data())};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

QByteArray jpeg(const QImage& picture, const JpegSettings& settings)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // With a null buffer, libjpeg allocates and grows its own, which this function has to free
    // after copying. buffer and size are final only after jpeg_finish_compress.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = settings.grey ? 1 : 3;
    info.in_color_space = settings.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, settings.quality, TRUE);
    if (!settings.grey) {
        // Chroma keeps the default factors of 1, so luma 2 by 2 gives 4:2:0 and 1 by 1 gives
        // 4:4:4.
        info.comp_info[0].h_samp_factor = settings.lumaH;
        info.comp_info[0].v_samp_factor = settings.lumaV;
    }
    info.restart_in_rows = settings.restartRows;
    info.arith_code = settings.arithmetic ? TRUE : FALSE;
    // libjpeg keeps only a pointer to this script, so the array has to outlive
    // jpeg_finish_compress. Progressive takes precedence over one scan per component.
    std::array<jpeg_scan_info, 3> scans{};
    if (settings.progressive) {
        jpeg_simple_progression(&info);
    } else if (settings.componentPerScan && !settings.grey) {
        for (int c = 0; c < 3; ++c) {
            scans[c].comps_in_scan = 1;
            scans[c].component_index[0] = c;
            scans[c].Ss = 0, scans[c].Se = 63, scans[c].Ah = 0, scans[c].Al = 0;
        }
        info.scan_info = scans.data();
        info.num_scans = 3;
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        QByteArray row;
        const uchar* line = rgb.constScanLine(int(info.next_scanline));
        if (settings.grey) {
            for (int x = 0; x < rgb.width(); ++x)
                row.append(char(qGray(line[3 * x], line[3 * x + 1], line[3 * x + 2])));
        } else {
            row = QByteArray(reinterpret_cast<const char*>(line), rgb.width() * 3);
        }
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPLE*>(row.data())};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened and an empty file both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace picturefiles
