#include "JpegEncoder.h"

#include "JpegErrors.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace quill {
namespace {

// Collects the compressed bytes in blocks, appended to one growing array.
struct Destination : jpeg_destination_mgr {
    QByteArray* bytes = nullptr;
    JOCTET buffer[64 * 1024];
};

void startDestination(j_compress_ptr info)
{
    auto* destination = static_cast<Destination*>(info->dest);
    destination->next_output_byte = destination->buffer;
    destination->free_in_buffer = sizeof destination->buffer;
}

boolean emptyBuffer(j_compress_ptr info)
{
    auto* destination = static_cast<Destination*>(info->dest);
    destination->bytes->append(reinterpret_cast<const char*>(destination->buffer), qsizetype(sizeof destination->buffer));
    startDestination(info);
    return TRUE;
}

void endDestination(j_compress_ptr info)
{
    auto* destination = static_cast<Destination*>(info->dest);
    destination->bytes->append(reinterpret_cast<const char*>(destination->buffer),
                               qsizetype(sizeof destination->buffer - destination->free_in_buffer));
}

// One picture's libjpeg session, with the destination its bytes go to.
struct Session : JpegSession<jpeg_compress_struct, jpeg_destroy_compress> {
    Destination destination;
};

// The density Qt's writer records: dots per inch when the dots per metre are nearer a whole
// number of them than of dots per centimetre.
void setDensity(jpeg_compress_struct& info, int dotsPerMeterX, int dotsPerMeterY)
{
    const double perMetreX = dotsPerMeterX;
    const double perMetreY = dotsPerMeterY;
    const auto offWhole = [](double value) { return std::abs(value - std::round(value)); };
    const double offInch = offWhole(perMetreX * 2.54 / 100.) + offWhole(perMetreY * 2.54 / 100.);
    const double offCm = (offWhole(perMetreX / 100.) + offWhole(perMetreY / 100.)) * 2.54;
    if (offInch < offCm) {
        info.density_unit = 1;
        info.X_density = UINT16(std::lround(perMetreX * 2.54 / 100.));
        info.Y_density = UINT16(std::lround(perMetreY * 2.54 / 100.));
    } else {
        info.density_unit = 2;
        info.X_density = UINT16((dotsPerMeterX + 50) / 100);
        info.Y_density = UINT16((dotsPerMeterY + 50) / 100);
    }
}

bool isOpaque(const quint32* pixels, int width)
{
    quint32 alpha = 0xff000000u;
    for (int x = 0; x < width; ++x)
        alpha &= pixels[x];
    return alpha == 0xff000000u;
}

bool compress(Session& session, const JpegRows& rows, int quality)
{
    jpeg_compress_struct& info = session.info;
    if (setjmp(session.errors.jump) != 0)
        return false;

    jpeg_create_compress(&info);
    session.created = true;
    info.dest = &session.destination;
    info.image_width = JDIMENSION(rows.size.width());
    info.image_height = JDIMENSION(rows.size.height());
    // ARGB words are B, G, R, A in memory; libjpeg skips the fourth byte.
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    setDensity(info, rows.dotsPerMeterX, rows.dotsPerMeterY);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const int width = rows.size.width();
    QImage converted; // a row with translucent pixels, made opaque as QImage does
    while (info.next_scanline < info.image_height) {
        const quint32* pixels = rows.row(int(info.next_scanline));
        if (!isOpaque(pixels, width)) {
            converted = QImage(reinterpret_cast<const uchar*>(pixels), width, 1, QImage::Format_ARGB32_Premultiplied)
                            .convertToFormat(QImage::Format_RGB32);
            pixels = reinterpret_cast<const quint32*>(converted.constScanLine(0));
        }
        JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<quint32*>(pixels));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

QByteArray writeJpeg(const JpegRows& rows, int quality)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "ARGB32 words are read as B, G, R, X bytes");
    if (rows.size.isEmpty())
        return {};
    // Text art at quality 95 takes half a byte to a byte per pixel. Room for a byte per pixel
    // lets the array grow in place: growing past its room would copy it into fresh pages, each
    // first touch a page fault. Pages reserved but never written cost nothing. Past glibc's
    // mapping threshold a grown array is remapped rather than copied, so the room stops there.
    constexpr qsizetype kMostRoom = qsizetype(32) << 20;
    QByteArray bytes;
    bytes.reserve(std::min(qsizetype(rows.size.width()) * rows.size.height() + 4096, kMostRoom));
    const auto session = std::make_unique<Session>();
    session->destination.bytes = &bytes;
    session->destination.init_destination = startDestination;
    session->destination.empty_output_buffer = emptyBuffer;
    session->destination.term_destination = endDestination;
    session->info.err = quietJpegErrors(session->errors);
    if (!compress(*session, rows, quality))
        return {};
    return bytes;
}

QByteArray writeJpeg(const QImage& picture, int quality)
{
    if (picture.isNull())
        return {};
    // Premultiplied ARGB (text art) goes to libjpeg as it is; other formats become RGB32 first.
    const QImage pixels = picture.format() == QImage::Format_ARGB32_Premultiplied || picture.format() == QImage::Format_RGB32
                              ? picture
                              : picture.convertToFormat(QImage::Format_RGB32);
    return writeJpeg(JpegRows{pixels.size(), picture.dotsPerMeterX(), picture.dotsPerMeterY(),
                              [&](int y) { return reinterpret_cast<const quint32*>(pixels.constScanLine(y)); }},
                     quality);
}

} // namespace quill
