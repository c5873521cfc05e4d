// The JPEG writers of the test-picture factory.
#include "SampleFiles.h"

#include <QFile>

#include <array>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace samples {
namespace {

// High byte first whatever the host's byte order, as JPEG segment lengths and an "MM" directory
// need: 0x0112 becomes the bytes 01 12.
void appendBigEndian16(QByteArray& out, quint16 value)
{
    out.append(char(value >> 8)).append(char(value & 0xff));
}

// High half first, so 8 becomes 00 00 00 08.
void appendBigEndian32(QByteArray& out, quint32 value)
{
    appendBigEndian16(out, quint16(value >> 16));
    appendBigEndian16(out, quint16(value & 0xffff));
}

} // namespace

// Encodes in memory. The standard libjpeg error handler prints its message and exits the process,
// so `settings` must be ones libjpeg accepts; no failure comes back to the caller.
QByteArray jpeg(const QImage& picture, const JpegSettings& settings)
{
    // Three packed bytes a pixel in R, G, B order: what JCS_RGB expects and what the 3 * x
    // indexing below relies on.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // From a null buffer libjpeg allocates the output itself and grows it as needed; the caller
    // then owns it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = settings.grey ? 1 : 3;
    info.in_color_space = settings.grey ? JCS_GRAYSCALE : JCS_RGB;
    // Needs the colour space set above, and resets sampling, restarts, coding and scans, so the
    // settings for those must follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, settings.quality, TRUE);
    if (!settings.grey) {
        // Chroma keeps its default factors of 1x1, so luma 2x2 halves the colour resolution both
        // ways and 1x1 keeps it full.
        info.comp_info[0].h_samp_factor = settings.lumaH;
        info.comp_info[0].v_samp_factor = settings.lumaV;
    }
    info.restart_in_rows = settings.restartRows;
    info.arith_code = settings.arithmetic ? TRUE : FALSE;
    // `info` keeps a pointer into this array until compression finishes, so it lives outside the
    // branch that fills it.
    std::array<jpeg_scan_info, 3> scans{};
    if (settings.progressive) {
        jpeg_simple_progression(&info);
    } else if (settings.componentPerScan && !settings.grey) {
        // One scan for each component with all coefficients (0 to 63) at full precision: a
        // sequential file that is not interleaved. `progressive` wins when both are set.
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
        // Rows are fetched one by one because QImage pads them to four bytes: 5 pixels use 15
        // bytes of 16.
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
    // Finishing writes the last bytes and sets the final `buffer` and `size`, so both are read
    // only afterwards. Destroying `info` leaves the buffer to be freed here.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

// `cmyk` holds width * height * 4 bytes, rows without padding, where 0 is no ink and 255 is full
// ink.
QByteArray cmykJpeg(int width, int height, const QByteArray& cmyk, int quality)
{
    jpeg_compress_struct compress{};
    jpeg_error_mgr errors{};
    compress.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compress);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&compress, &buffer, &size);
    compress.image_width = JDIMENSION(width);
    compress.image_height = JDIMENSION(height);
    compress.input_components = 4;
    compress.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&compress); // also writes the Adobe marker that says the values are inverted
    jpeg_set_quality(&compress, quality, TRUE);
    jpeg_start_compress(&compress, TRUE);
    QByteArray row(qsizetype(width) * 4, Qt::Uninitialized);
    while (compress.next_scanline < compress.image_height) {
        const char* ink = cmyk.constData() + qsizetype(compress.next_scanline) * width * 4;
        // Stored inverted to agree with the marker: ink 200 is written as 55.
        for (int i = 0; i < width * 4; ++i)
            row[i] = char(255 - quint8(ink[i]));
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPLE*>(row.data())};
        jpeg_write_scanlines(&compress, rows, 1);
    }
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

// Holds one row at a time, so the picture's height costs no memory. `fillRow` gets the row number,
// from 0 at the top, and width * 3 bytes to fill with RGB.
bool writeJpeg(const QString& path, QSize size, const std::function<void(int, uchar*)>& fillRow)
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
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Reused for each row: bytes that `fillRow` leaves alone keep the previous row's values.
    QByteArray row(size.width() * info.input_components, '\0');
    while (info.next_scanline < info.image_height) {
        fillRow(int(info.next_scanline), reinterpret_cast<uchar*>(row.data()));
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPLE*>(row.data())};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Closing flushes what stdio still holds, so a full disk may show only here.
    return std::fclose(file) == 0;
}

// `jpeg` must begin with the two-byte start-of-image marker; what followed it now follows the new
// segment.
QByteArray withExifOrientation(const QByteArray& jpeg, int orientation)
{
    QByteArray exif("Exif\0\0", 6);
    exif.append("MM\0*", 4);
    appendBigEndian32(exif, 8);      // the first directory follows the header
    appendBigEndian16(exif, 1);      // one entry:
    appendBigEndian16(exif, 0x0112); // Orientation,
    appendBigEndian16(exif, 3);      // SHORT,
    appendBigEndian32(exif, 1);      // one value,
    // The value field is four bytes with a SHORT in the first two, so orientation 6 is 00 06 00
    // 00.
    appendBigEndian16(exif, quint16(orientation));
    appendBigEndian16(exif, 0);
    appendBigEndian32(exif, 0);      // no next directory

    QByteArray segment("\xff\xe1", 2);
    // The length counts its own two bytes but not the marker: 32 bytes of Exif data give 34.
    appendBigEndian16(segment, quint16(exif.size() + 2));
    segment.append(exif);
    return jpeg.left(2) + segment + jpeg.mid(2); // right after the start-of-image marker
}

} // namespace samples
