/*
 * Loads pictures by path and checks what comes back: size, premultiplied pixels, orientation, or
 * the exact error message. The data slots build most files in memory, from samples or by patching
 * single bytes, and the matching slots write them into one temporary folder, load them and compare
 * the result with known quadrants, Qt's readers, libjpeg's own output or the slower route of
 * loading, lighting and reducing. File names are reused from row to row, so a file is valid only
 * until the next write under its name. The helpers turn the loader's exceptions into test failures
 * or into texts to compare.
 */
#include "Error.h"
#include "JpegDecoder.h"
#include "JpegFile.h"
#include "LightRows.h"
#include "LightPass.h"
#include "PictureLoader.h"
#include "PixelBridge.h"
#include "ReducedPicture.h"
#include "SampleFiles.h"
#include "SizeClaims.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstring>

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <cstdio>
#include <jpeglib.h>
#include <unistd.h>

using namespace quill;
using samples::JxrLayout;

// Lets the enum travel through the QVariant columns of the data tables. The macro has to stand at
// global scope, ahead of the first addColumn and QFETCH with this type.
Q_DECLARE_METATYPE(JxrLayout)

namespace {

// The test picture: four quadrants of different colours, so that size, orientation and
// colour all show. Opaque; GIF and lossless formats keep them exactly.
constexpr std::array<QRgb, 4> kQuadrant = {0xffd02020u, 0xff20c020u, 0xff2040d0u, 0xfff0f0f0u};
using Order = std::array<int, 4>; // which stored quadrant shows at top-left, top-right, bottom-left, bottom-right
// Each position shows its own stored quadrant; the default for pictures that are not turned.
constexpr Order kUpright = {0, 1, 2, 3};

// Numbers the quadrants 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right. The middle row and
// column belong to the lower and right halves: in 40 x 24, (19, 12) is 2 and (20, 11) is 1. In a
// picture of 1 x 1 the only pixel is 3, as both halves start at 0.
int quadrantAt(int x, int y, QSize size)
{
    return (y >= size.height() / 2 ? 2 : 0) + (x >= size.width() / 2 ? 1 : 0);
}

// Sets every pixel from quadrantAt, so any size works, odd ones and slivers included; the alpha is
// 255 throughout.
QImage quadrants(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, kQuadrant[quadrantAt(x, y, size)]);
    }
    return picture;
}

// The same picture with the quadrant's number as the pixel and the four colours as its table. GIF
// stores indices, so no colour has to be matched or dithered on the way into the file.
QImage indexedQuadrants(QSize size)
{
    QImage picture(size, QImage::Format_Indexed8);
    picture.setColorTable({kQuadrant.begin(), kQuadrant.end()});
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            picture.scanLine(y)[x] = uchar(quadrantAt(x, y, size));
    }
    return picture;
}

// Row filler for libjpeg: the quadrants in RGB.
void quadrantRow(QSize size, int y, uchar* row)
{
    // Writes 3 * width bytes in the order red, green, blue, so the row buffer it is given must be
    // at least that long.
    for (int x = 0; x < size.width(); ++x, row += 3) {
        const QRgb colour = kQuadrant[quadrantAt(x, y, size)];
        row[0] = uchar(qRed(colour)), row[1] = uchar(qGreen(colour)), row[2] = uchar(qBlue(colour));
    }
}

// Compares the four 8-bit channels one by one, alpha included. The tolerance itself still passes:
// with 12, a difference of 12 is near and 13 is not, and 0 asks for equality.
bool near(QRgb a, QRgb b, int tolerance)
{
    for (int shift : {0, 8, 16, 24}) {
        // Both channels become int before the subtraction; as unsigned values, 3 - 5 would wrap
        // round to a huge number instead of -2.
        if (qAbs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > tolerance)
            return false;
    }
    return true;
}

QString hex(QRgb value)
{
    // Pads to eight digits, so that an alpha of 0 stays visible: a transparent pixel reads
    // 0x00000000 and not 0x0.
    return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0'));
}

// Checks the loader's promises on a loaded picture, and the quadrants at their centres.
void expectQuadrants(const QImage& picture, int tolerance, const Order& order = kUpright)
{
    // A failed check leaves only this helper. The test is marked as failed, but the slot that
    // called it carries on with its next line.
    QCOMPARE(picture.format(), QImage::Format_ARGB32_Premultiplied);
    const int w = picture.width();
    const int h = picture.height();
    // The points at one and three quarters of each side lie far from the borders between
    // quadrants, where JPEG and scaling mix the colours. For 40 x 24 they are (10, 6), (30, 6),
    // (10, 18) and (30, 18).
    const std::array<QPoint, 4> centres = {QPoint(w / 4, h / 4), QPoint(3 * w / 4, h / 4), QPoint(w / 4, 3 * h / 4),
                                           QPoint(3 * w / 4, 3 * h / 4)};
    for (int i = 0; i < 4; ++i) {
        const QRgb seen = picture.pixel(centres[i]);
        // Position i must show the stored quadrant order[i]; with {2, 0, 3, 1} the top-left centre
        // is compared with the stored bottom-left colour.
        QVERIFY2(near(seen, kQuadrant[order[i]], tolerance),
                 qPrintable(QStringLiteral("quadrant %1: %2, expected %3").arg(i).arg(hex(seen), hex(kQuadrant[order[i]]))));
    }
}

// Loads a picture that must load; the loader's error becomes a test failure showing its message.
QImage loaded(const QString& path, const LoadOptions& options = {})
{
    // Only the loader's own error type is caught; any other exception goes on to Qt Test and fails
    // the slot there.
    try {
        return loadPicture(path, options);
    } catch (const Error& error) {
        // Recording a failure does not end the function, so a null picture is returned below and
        // the caller's size check fails too. The place reported is this line; the message tells
        // which file it was.
        QTest::qFail(qPrintable(error.message()), __FILE__, __LINE__);
    }
    return {};
}

// The message loadPicture throws, or an empty text when it returns.
QString failureOf(const QString& path, const LoadOptions& options = {})
{
    // The picture is thrown away. A load that succeeds where it should fail gives an empty text,
    // which then differs from the message the test expects.
    try {
        loadPicture(path, options);
    } catch (const Error& error) {
        return error.message();
    }
    return {};
}

// Opens the file as the test's own process sees it and puts the system's reason into the expected
// message, so no wording is fixed here. A file that does open gives an empty text, which the
// caller rules out before comparing.
QString openErrorFor(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        return {};
    return errors::cannotOpenFile(path, file.errorString()).message();
}

// The process's highest resident memory so far.
qint64 peakResidentBytes()
{
    // Linux counts ru_maxrss in units of 1024 bytes. It is a high-water mark that never goes down,
    // so a test has to take the difference of two readings to learn how much the load between them
    // added to the peak.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// Pixel bytes for the hand-built PNGs.
QByteArray bytes(std::initializer_list<int> values)
{
    // Each int keeps its low 8 bits, so byte values up to 255 can be written as they stand,
    // without casts.
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

// A JPEG XR test picture with every pixel different, alpha included.
QImage jxrSample()
{
    // At this size red and green do not wrap: 36 * 7 = 252 and 20 * 12 = 240. Red alone therefore
    // tells the column and green the row, which is what makes each pixel unique. Blue stays at or
    // below 56 * 3 = 168, and only the alpha runs round modulo 256.
    QImage source(37, 21, QImage::Format_ARGB32);
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 37; ++x)
            source.setPixel(x, y, qRgba(x * 7, y * 12, (x + y) * 3, 255 - x * y % 256));
    }
    return source;
}

// libjpeg's own decode of a JPEG at the DCT scale n/8, in ARGB32 as libjpeg writes it: the
// reference for what a reduced decode must deliver untouched.
QImage libjpegAtScale(const QByteArray& jpeg, int n)
{
    // The standard error manager ends the process on a fatal error, so this may be called only
    // with files that are known to be good.
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.constData()), (unsigned long)jpeg.size());
    jpeg_read_header(&info, TRUE);
    // The scale has to be set after the header is read, since reading it resets the decoding
    // defaults, and before decompression starts, since that fixes the output size from it.
    info.scale_num = unsigned(n);
    info.scale_denom = 8;
    // An extension of libjpeg-turbo: blue, green, red and an alpha of 255, which is how a
    // little-endian machine stores ARGB32. As every pixel is opaque, premultiplied and straight
    // alpha are the same.
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    QImage picture(int(info.output_width), int(info.output_height), QImage::Format_ARGB32_Premultiplied);
    // Each call takes one row and moves output_scanline on, so the row pointer is worked out anew
    // each time and the loop ends after the last row.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    // Finishing needs all rows to have been read; destroying then frees what the decoder
    // allocated. The picture owns its own pixels and outlives both.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return picture;
}

// Qt's own JPEG reader (the plugin over the same libjpeg), upright, as the loader delivers pictures.
QImage qtJpegReader(const QString& path)
{
    // The format is named, so the reader uses the JPEG plugin whatever the file's extension. A
    // failed read gives a null picture, which stays null through the conversion.
    QImageReader reader(path, "jpeg");
    reader.setAutoTransform(true);
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QByteArray fileBytes(const QString& path)
{
    // An unreadable file gives no bytes instead of an error.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Number of pixels in which two pictures of the same size differ.
qint64 differingPixels(const QImage& a, const QImage& b)
{
    // Walks over the first picture's size, so the second must be at least as large. Each
    // difference in colour or alpha counts the pixel once.
    qint64 count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// A photo-like test picture: smooth ramps with fine detail, so every DCT coefficient is in use.
QImage detailedPhoto(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Takes the values 0, 3, ... 48 and repeats every 17 pixels along a row, out of step
            // with the 8 x 8 blocks. At (1, 1) it is (20 % 17) * 3 = 9.
            const int ripple = ((x * 7 + y * 13) % 17) * 3;
            // The sums run past 255 and wrap round, which puts hard edges into the smooth ramps.
            picture.setPixel(x, y, qRgb((x * 255 / size.width() + ripple) % 256, (y * 255 / size.height()) % 256,
                                        (x * y / 3 + ripple) % 256));
        }
    }
    return picture;
}

// JPEG byte surgery: the last segment with this marker, and its content's offset.
qsizetype lastMarker(const QByteArray& jpeg, uchar marker)
{
    // A plain search for 0xff and the marker's code, giving the position of the 0xff or -1. Coded
    // data does not produce false hits for a scan or table marker, because there 0xff is followed
    // by 0 or by a restart code.
    return jpeg.lastIndexOf(QByteArray("\xff", 1) + char(marker));
}
qsizetype firstMarker(const QByteArray& jpeg, uchar marker)
{
    // The same search from the front; in a file with several scans, 0xda finds the first scan here
    // and the final one with lastMarker.
    return jpeg.indexOf(QByteArray("\xff", 1) + char(marker));
}

} // namespace

// Qt Test calls each _data slot once and then runs the slot of the same name for each of its rows.
// The private helpers end the whole run with qFatal if a sample cannot be made, since that tells
// nothing about the loader.
class LoaderTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Truncating matters because rows share names: a shorter sample must not keep the tail of a
    // longer one. The file is closed, and so flushed, when the function returns, before the caller
    // opens the path.
    QString written(const QString& name, const QByteArray& content)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // An empty result would be written and loaded like a file, and would look like a fault of the
    // loader; it is stopped here instead.
    QByteArray jxrBytes(const QImage& picture, JxrLayout layout)
    {
        const QByteArray bytes = samples::jpegXrFile(picture, layout);
        if (bytes.isEmpty())
            qFatal("libjxr cannot encode");
        return bytes;
    }

    // The writer asks for one row at a time and quadrantRow computes it, so no whole picture is
    // ever held here. The slots for very large JPEGs count on that.
    QString jpegFile(const QString& name, QSize size)
    {
        const QString path = dir_.filePath(name);
        if (!samples::writeJpeg(path, size, [size](int y, uchar* row) { quadrantRow(size, y, row); }))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    // If the folder could not be created no other slot can run; Qt Test skips them when this one
    // fails.
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // Our PNG decoder against Qt's, on every kind of PNG: the same picture to the bit.
    void pngDecodesAsQtDoes_data()
    {
        QTest::addColumn<QByteArray>("png");
        // The colour is PNG's colour type: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA.
        // The channels are the samples a pixel has in that type and must agree with it, since the
        // row length is computed from them.
        struct Kind {
            const char* name;
            int depth, colour, channels;
            QByteArray chunks;
            bool interlaced;
        };
        QByteArray palette, paletteAlpha;
        // The conversion to char keeps the low 8 bits, so all 256 entries are filled and differ at
        // least in red. Entry 40 is (40, 215, 24) with alpha 120, as 40 * 7 = 280 wraps to 24.
        for (int i = 0; i < 256; ++i) {
            palette.append(char(i)).append(char(255 - i)).append(char(i * 7));
            paletteAlpha.append(char(i * 3));
        }
        const QByteArray plte = samples::pngChunk("PLTE", palette);
        // A tRNS chunk holds two bytes for each sample, at 8 bits too: 0040 names grey 0x40, and
        // RGB needs three such pairs. For a palette it is a list of alpha values, one byte an
        // entry.
        const QList<Kind> kinds = {
            {"grey 1", 1, 0, 1, {}, false},
            {"grey 2", 2, 0, 1, {}, false},
            {"grey 4", 4, 0, 1, {}, false},
            {"grey 8", 8, 0, 1, {}, false},
            {"grey 16", 16, 0, 1, {}, false},
            {"grey 8, transparent grey", 8, 0, 1, samples::pngChunk("tRNS", QByteArray::fromHex("0040")), false},
            {"grey 16, transparent grey", 16, 0, 1, samples::pngChunk("tRNS", QByteArray::fromHex("4040")), false},
            {"grey and alpha 8", 8, 4, 2, {}, false},
            {"grey and alpha 16", 16, 4, 2, {}, false},
            {"RGB 8", 8, 2, 3, {}, false},
            {"RGB 16", 16, 2, 3, {}, false},
            {"RGB 8, transparent colour", 8, 2, 3, samples::pngChunk("tRNS", QByteArray::fromHex("004000400040")), false},
            {"RGBA 8", 8, 6, 4, {}, false},
            {"RGBA 16", 16, 6, 4, {}, false},
            {"RGBA 8, interlaced", 8, 6, 4, {}, true},
            {"palette 8", 8, 3, 1, plte, false},
            {"palette 8 with alpha", 8, 3, 1, plte + samples::pngChunk("tRNS", paletteAlpha), false},
            {"palette 4", 4, 3, 1, plte, false},
            {"palette 1, interlaced", 1, 3, 1, plte, true},
        };
        // A width of 37 is odd, so rows of 1, 2 and 4 bits a pixel end inside a byte and the
        // decoder must ignore the spare bits.
        constexpr int kWidth = 37, kHeight = 11;
        quint32 state = 7;
        for (const Kind& kind : kinds) {
            // Rounds the bits up to whole bytes. One-bit grey needs (37 + 7) / 8 = 5 bytes, with 3
            // bits left over; 16-bit RGBA needs exactly 37 * 8 = 296.
            const int rowBytes = (kWidth * kind.depth * kind.channels + 7) / 8;
            QByteArray rows;
            for (int y = 0; y < kHeight; ++y) {
                // Every PNG row starts with its filter type; 0 leaves the bytes after it as they
                // are.
                rows.append('\0');
                for (int x = 0; x < rowBytes; ++x) {
                    state = state * 1103515245u + 12345u;
                    // The top byte is used because the low bits of such a generator repeat after a
                    // few steps. The state runs on from kind to kind, so each gets other data, the
                    // same in every run. In 8-bit grey, pixels 0, 5, 10 and so on are 0x40, the
                    // value its tRNS chunk makes transparent.
                    rows.append(char(x % 5 == 0 ? 0x40 : state >> 24)); // some pixels hit the transparent value
                }
            }
            QByteArray png = samples::pngFile(kWidth, kHeight, kind.depth, kind.colour, rows, kind.chunks);
            if (kind.interlaced) // the same rows written interlaced by Qt's decoder and encoder
                png = samples::qtFile(QImage::fromData(png, "png"), "png");
            QTest::newRow(kind.name) << png;
        }
    }

    void pngDecodesAsQtDoes()
    {
        // The reference comes from the same bytes through Qt and is brought to the loader's format
        // before comparing, so the rounding of the premultiplied channels has to agree as well.
        QFETCH(QByteArray, png);
        QImage reference;
        QVERIFY(reference.loadFromData(png, "png"));
        reference.convertTo(QImage::Format_ARGB32_Premultiplied);
        const QImage picture = loaded(written(QStringLiteral("kind.png"), png));
        QCOMPARE(picture.size(), reference.size());
        QCOMPARE(picture, reference);
    }

    // The converter's road: a PNG or TIFF lit and reduced row by row as it is decoded gives what loading
    // it whole, lighting and reducing gives, to the bit.
    void reducedRowByRowAsWhole_data()
    {
        QTest::addColumn<QByteArray>("png");
        QTest::addColumn<int>("light"); // -1: none
        // Every seventh diagonal gets its own alpha, from 0 to 255, so that premultiplying before
        // the light and the reduction makes a visible difference.
        QImage translucent = samples::photo(701, 467).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < translucent.height(); ++y)
            for (int x = 0; x < translucent.width(); ++x)
                if ((x + y) % 7 == 0)
                    translucent.setPixel(x, y, qRgba(200, 100, x % 256, (x * y) % 256));
        const QByteArray eight = samples::qtFile(translucent, "png");
        // Widening the same picture to 16 bits a channel makes Qt write a 16-bit PNG, so the rows
        // have to be narrowed as they stream.
        const QByteArray deep = samples::qtFile(translucent.convertToFormat(QImage::Format_RGBA64), "png");
        const QByteArray tall = samples::qtFile(samples::photo(90, 1200), "png");
        QTest::newRow("8-bit, no light") << eight << -1;
        QTest::newRow("8-bit, light 50") << eight << 50;
        QTest::newRow("16-bit, no light") << deep << -1;
        QTest::newRow("16-bit, light 120") << deep << 120;
        QTest::newRow("tall, light 0") << tall << 0;
        // TIFF rows: bilevel both ways round, and 8-bit grey.
        QImage mono = samples::photo(703, 411).convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
        QTest::newRow("TIFF bilevel, light 30") << samples::qtFile(mono, "tiff") << 30;
        // Only the table is exchanged; the bits stay. The picture becomes the negative of the row
        // above, and a reader that took 0 for black in both would fail one of them.
        mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        QTest::newRow("TIFF bilevel, 0 white, no light") << samples::qtFile(mono, "tiff") << -1;
        QTest::newRow("TIFF grey, light 10") << samples::qtFile(samples::photo(650, 720).convertToFormat(QImage::Format_Grayscale8), "tiff") << 10;
    }

    void reducedRowByRowAsWhole()
    {
        QFETCH(QByteArray, png);
        QFETCH(int, light);
        // The column holds TIFF files too. The loader picks its decoder by the name, so the
        // extension is chosen from TIFF's byte order mark, "II" or "MM"; a PNG starts with 0x89.
        const QString path = written(png.startsWith("II") || png.startsWith("MM") ? QStringLiteral("reduced.tif") : QStringLiteral("reduced.png"), png);
        // No light and light 0 are different requests: -1 becomes an empty optional and the step
        // is left out, while 0 still goes through it.
        const std::optional<int> lit = light >= 0 ? std::optional<int>(light) : std::nullopt;
        const WorkPicture streamed = loadLitReducedPicture(path, {}, lit);
        // The reference takes the three steps in order over the whole picture: load, light,
        // reduce. Reducing first would average values before the light is clamped and give other
        // pixels.
        QImage whole = loadPicture(path);
        if (lit)
            lightInPlace(whole, *lit);
        const WorkPicture expected = reduceToFit(viewOf(whole));
        QCOMPARE(streamed.landscape, expected.landscape);
        QCOMPARE(streamed.band, expected.band);
        QCOMPARE(streamed.picture.size(), expected.picture.size());
        // Compares as many pixels as the expected row has; that is valid for both pictures because
        // their sizes were found equal above.
        for (int y = 0; y < expected.picture.height(); ++y)
            QVERIFY2(std::equal(streamed.picture.row(y), streamed.picture.row(y) + expected.picture.width(), expected.picture.row(y)),
                     qPrintable(QString::number(y)));
    }

    void everyExtensionLoads_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("tolerance");
        // Both sides are multiples of 8 and the halves are too wide for the JPEG blur to reach
        // their centres. Only the JPEG rows get a tolerance, of 12; the other formats must give
        // the colours back exactly.
        const QImage picture = quadrants({40, 24});
        const QByteArray bmp = samples::qtFile(picture, "bmp");
        const QByteArray jpeg = samples::qtFile(picture, "jpeg");
        const QByteArray png = samples::qtFile(picture, "png");
        const QByteArray gif = samples::gifOf(indexedQuadrants({40, 24}));
        const QByteArray tiff = samples::qtFile(picture, "tiff");
        const QByteArray ico = samples::qtFile(picture, "ico");
        const QByteArray wmp = jxrBytes(picture, JxrLayout::Rgb24);
        for (const QString& name : {QStringLiteral("photo.bmp"), QStringLiteral("PHOTO.BMP")})
            QTest::newRow(qPrintable(name)) << name << bmp << 0;
        for (const QString& name : {QStringLiteral("photo.jpg"), QStringLiteral("PHOTO.JPG"), QStringLiteral("photo.jpeg"),
                                    QStringLiteral("Photo.Jpeg")})
            QTest::newRow(qPrintable(name)) << name << jpeg << 12;
        for (const QString& name : {QStringLiteral("photo.png"), QStringLiteral("PHOTO.PNG")})
            QTest::newRow(qPrintable(name)) << name << png << 0;
        for (const QString& name : {QStringLiteral("photo.gif"), QStringLiteral("PHOTO.GIF")})
            QTest::newRow(qPrintable(name)) << name << gif << 0;
        for (const QString& name : {QStringLiteral("photo.tif"), QStringLiteral("PHOTO.TIF"), QStringLiteral("photo.tiff"),
                                    QStringLiteral("Photo.TIFF")})
            QTest::newRow(qPrintable(name)) << name << tiff << 0;
        for (const QString& name : {QStringLiteral("photo.ico"), QStringLiteral("PHOTO.ICO")})
            QTest::newRow(qPrintable(name)) << name << ico << 0;
        for (const QString& name : {QStringLiteral("photo.wmp"), QStringLiteral("PHOTO.WMP")})
            QTest::newRow(qPrintable(name)) << name << wmp << 0;
    }

    // The question whether a name has a decoder and the load itself are checked on the same name,
    // so that the two cannot drift apart over upper and lower case.
    void everyExtensionLoads()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, tolerance);
        QVERIFY(!content.isEmpty());
        QVERIFY(hasDecoderFor(name));
        const QImage picture = loaded(written(name, content));
        QCOMPARE(picture.size(), QSize(40, 24));
        expectQuadrants(picture, tolerance);
    }

    // The name alone picks the decoder, and a good file of another format is refused rather than
    // recognised by its content.
    void contentOfAnotherFormatFails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        const QImage picture = quadrants({16, 8});
        const QByteArray png = samples::qtFile(picture, "png");
        const QByteArray jpeg = samples::qtFile(picture, "jpeg");
        QTest::newRow("PNG named .jpg") << "png-content.jpg" << png;
        QTest::newRow("JPEG named .png") << "jpeg-content.png" << jpeg;
        QTest::newRow("PNG named .bmp") << "png-content.bmp" << png;
        QTest::newRow("BMP named .gif") << "bmp-content.gif" << samples::qtFile(picture, "bmp");
        QTest::newRow("PNG named .tif") << "png-content.tif" << png;
        QTest::newRow("PNG named .ico") << "png-content.ico" << png;
        QTest::newRow("JPEG named .wmp") << "jpeg-content.wmp" << jpeg;
        QTest::newRow("text named .jpeg") << "text.jpeg" << QByteArray("not a picture\n");
        QTest::newRow("empty .png") << "empty.png" << QByteArray();
        QTest::newRow("empty .wmp") << "empty.wmp" << QByteArray();
    }

    void contentOfAnotherFormatFails()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString path = written(name, content);
        // The file opens, so the message is the one for loading; it gives the path but no reason.
        QCOMPARE(failureOf(path), QStringLiteral("Loading bitmap failed (%1).").arg(path));
    }

    void nameWithoutDecoderFails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::newRow(".wnp") << "photo.wnp" << true;
        QTest::newRow(".txt") << "photo.txt" << true;
        QTest::newRow("no extension") << "photo" << true;
        QTest::newRow("trailing dot") << "photo." << true;
        QTest::newRow(".png.bak") << "photo.png.bak" << true;
        QTest::newRow(".webp, which Qt could read") << "photo.webp" << true;
        QTest::newRow("missing .wnp: the name decides first") << "missing.wnp" << false;
    }

    // The files written here hold a good PNG, so nothing but the name can make the load fail.
    void nameWithoutDecoderFails()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        // The missing file must give the loading error and not the one for opening, which shows
        // that the name is judged before the file is touched.
        const QString path = exists ? written(name, samples::qtFile(quadrants({16, 8}), "png")) : dir_.filePath(name);
        QVERIFY(!hasDecoderFor(path));
        QCOMPARE(failureOf(path), QStringLiteral("Loading bitmap failed (%1).").arg(path));
    }

    // These names all have a decoder, so the load gets as far as opening the file.
    void fileThatCannotBeOpenedGivesOpenError_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::newRow("missing .jpg") << "missing.jpg" << false;
        QTest::newRow("missing .WMP") << "missing.WMP" << false;
        QTest::newRow("a folder named .png") << "folder.png" << true;
    }

    void fileThatCannotBeOpenedGivesOpenError()
    {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        const QString path = dir_.filePath(name);
        // A folder exists and has a fitting name, yet it cannot be opened for reading as a file.
        if (folder)
            QVERIFY(QDir(dir_.path()).mkdir(name));
        const QString expected = openErrorFor(path);
        // Guards the comparison below: if the file could be opened after all, the expected text
        // would be empty, and an empty failure would count as a match.
        QVERIFY(expected.startsWith(QStringLiteral("Cannot open file \"%1\".").arg(path)));
        QCOMPARE(failureOf(path), expected);
    }

    // Permissions bind everybody but root: the load runs in a child process that, under root,
    // first becomes the unprivileged user "nobody". The same check for everyone.
    void unreadableFileGivesOpenError()
    {
        const QString path = written(QStringLiteral("unreadable.png"), samples::qtFile(quadrants({16, 8}), "png"));
        // Takes away every permission, the owner's as well; only root could still read the file.
        QVERIFY(QFile::setPermissions(path, QFile::Permissions()));
        // The folder must be open to "nobody"; the file alone is closed.
        QVERIFY(QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup
                                                        | QFile::ExeOther));
        // The pipe carries the message from the child to the parent: output[0] is read, output[1]
        // is written.
        int output[2];
        QVERIFY(pipe(output) == 0);
        // Dropping root cannot be undone, so it happens in a child; this process keeps its rights
        // for the slots that follow.
        const pid_t child = fork();
        if (child == 0) {
            close(output[0]);
            // The order matters: the groups go first and the user last, because after setuid the
            // process is no longer allowed to change its groups. Exit code 2 tells the parent that
            // the change failed.
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                _exit(2);
            const QByteArray message = failureOf(path).toUtf8();
            // Leaves by _exit, so that no destructor runs in the child: its copy of the test
            // object would delete the temporary folder the parent still uses. 0 means that the
            // whole message was written, 3 that it was not.
            _exit(write(output[1], message.constData(), size_t(message.size())) == message.size() ? 0 : 3);
        }
        // The parent must close its own writing end, or the read loop would wait for ever: a pipe
        // reports its end only when no writer is left.
        close(output[1]);
        QByteArray message;
        char buffer[512];
        // Reads until the child closes the pipe, and only then waits for it. The other way round,
        // a message larger than the pipe's buffer would leave both processes waiting for each
        // other.
        for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;)
            message.append(buffer, qsizetype(got));
        close(output[0]);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit code, so this comes before the code is read.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(QString::fromUtf8(message), QStringLiteral("Cannot open file \"%1\". Permission denied").arg(path));
    }

    void failedLoadLeavesPictureAsItWas()
    {
        // A correct signature with no valid chunk after it: the file gets past the first check and
        // fails in the decoder.
        const QString path = written(QStringLiteral("broken.png"), QByteArray("\x89PNG\r\n\x1a\n broken"));
        QImage picture = quadrants({4, 4});
        const QImage before = picture;
        // The exception leaves loadPicture before the assignment takes place, so the variable
        // keeps its old value; the copy taken above proves it.
        QVERIFY_THROWS_EXCEPTION(Error, picture = loadPicture(path));
        QCOMPARE(picture, before);
    }

    void absurdHeaderFailsWithoutTakingMemory_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        // Headers that ask for far more than the file can hold. At 4 bytes a pixel, 100000 x
        // 100000 would be 40,000,000,000 bytes; the sliver has few columns but a side of two
        // thousand million.
        QTest::newRow("PNG claiming 100000 x 100000") << "absurd.png" << samples::pngClaiming(100000, 100000);
        QTest::newRow("BMP claiming 100000 x 100000") << "absurd.bmp" << samples::bmpClaiming(100000, 100000);
        QTest::newRow("GIF claiming 65535 x 65535") << "absurd.gif" << samples::gifClaiming(65535, 65535);
        QTest::newRow("PNG claiming 1 x 2000000000") << "sliver.png" << samples::pngClaiming(1, 2000000000);
        // Within the decode budget: only the bytes the file has can tell.
        QTest::newRow("PNG claiming 16000 x 16000") << "lying.png" << samples::pngClaiming(16000, 16000);
        QTest::newRow("BMP claiming 16000 x 16000") << "lying.bmp" << samples::bmpClaiming(16000, 16000);
        QTest::newRow("GIF claiming 16000 x 16000") << "lying.gif" << samples::gifClaiming(16000, 16000);
        QTest::newRow("TIFF claiming 16000 x 16000") << "lying.tif" << samples::tiffClaiming(16000, 16000);
        QTest::newRow("icon claiming 16000 x 16000") << "lying.ico" << samples::icoClaiming(16000, 16000);
        QTest::newRow("JPEG XR claiming 16000 x 16000") << "lying.wmp" << samples::jpegXrClaiming(16000, 16000);
        QTest::newRow("JPEG of 32 x 24 claiming 65500 x 65500") << "lying.jpg" << samples::jpegClaiming(65500, 65500);
        QTest::newRow("JPEG of 32 x 24 claiming 16000 x 16000") << "lying.jpg" << samples::jpegClaiming(16000, 16000);
        QTest::newRow("JPEG of 32 x 24 claiming 3000 x 2000") << "lying.jpg" << samples::jpegClaiming(3000, 2000);
    }

    void absurdHeaderFailsWithoutTakingMemory()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString path = written(name, content);
        // Read after the file is written, so that building the sample does not count as memory of
        // the load.
        const qint64 peakBefore = peakResidentBytes();
        QCOMPARE(failureOf(path), QStringLiteral("Loading bitmap failed (%1).").arg(path));
        // The limit is 64 MiB. A buffer for 16000 x 16000 pixels of 4 bytes would be 1,024,000,000
        // bytes, so a load that filled it before noticing the lie would go far past the limit.
        QVERIFY2(peakResidentBytes() - peakBefore < (64 << 20), "the failed load took a picture-sized amount of memory");
    }

    // The check behind the rows above, on its own: lying headers against honest files, the
    // smallest of those at the best compression their format allows.
    void sizeClaimsAgainstTheFile_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("fits");
        const QImage picture = quadrants({40, 24});
        for (const char* format : {"png", "bmp", "tiff", "ico"})
            QTest::addRow("%s by Qt's writer", format) << QByteArray(format) << samples::qtFile(picture, format) << true;
        QTest::newRow("GIF") << QByteArray("gif") << samples::gifOf(indexedQuadrants({40, 24})) << true;
        // A row of equal bytes is where deflate packs tightest, so this honest file is the nearest
        // an accepted PNG comes to looking like a lie.
        QTest::newRow("PNG of zeros at zlib's best, 4000 x 4000") << QByteArray("png") << samples::pngOfZeros(4000, 4000) << true;
        QImage flat(2000, 2000, QImage::Format_RGB32);
        flat.fill(0xff808080u);
        QByteArray lzw;
        QBuffer buffer(&lzw);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "tiff");
        // Selects LZW in Qt's TIFF writer; the flat picture then packs as tightly as that method
        // allows.
        writer.setCompression(1);
        QVERIFY(writer.write(flat));
        QTest::newRow("flat TIFF, LZW, 2000 x 2000") << QByteArray("tiff") << lzw << true;
        const QByteArray bmp = samples::qtFile(picture, "bmp");
        // A row is 40 pixels of 3 bytes, 120 bytes, and needs no padding to a multiple of 4. One
        // missing row is enough to refuse the file.
        QTest::newRow("BMP without its last row") << QByteArray("bmp") << bmp.chopped(40 * 3) << false;

        QTest::newRow("PNG claiming 16000 x 16000") << QByteArray("png") << samples::pngClaiming(16000, 16000) << false;
        QTest::newRow("BMP claiming 16000 x 16000") << QByteArray("bmp") << samples::bmpClaiming(16000, 16000) << false;
        // A negative height in a BMP means that the rows run from the top down. The check has to
        // use its absolute value, or the claim would look like no pixels at all.
        QTest::newRow("BMP claiming 16000 x -16000") << QByteArray("bmp") << samples::bmpClaiming(16000, -16000) << false;
        QTest::newRow("GIF claiming 16000 x 16000") << QByteArray("gif") << samples::gifClaiming(16000, 16000) << false;
        QTest::newRow("TIFF claiming 16000 x 16000") << QByteArray("tiff") << samples::tiffClaiming(16000, 16000) << false;
        QTest::newRow("icon claiming 16000 x 16000") << QByteArray("ico") << samples::icoClaiming(16000, 16000) << false;
        QByteArray manyIcons = samples::icon({quadrants({16, 16})});
        // Bytes 4 and 5 of an icon file are the number of pictures, low byte first; two times 0xff
        // is 65535, while the file has one.
        manyIcons[4] = char(0xff), manyIcons[5] = char(0xff); // a directory of 65535 pictures
        QTest::newRow("icon directory claiming 65535 pictures") << QByteArray("ico") << manyIcons << false;
        QByteArray unsigned_ = samples::gifOf(indexedQuadrants({40, 24}));
        // Overwrites "GIF8", the start of both known signatures, and leaves the rest of the file
        // as it was.
        unsigned_.replace(0, 4, "GIFT");
        QTest::newRow("GIF without its signature") << QByteArray("gif") << unsigned_ << false;
        QByteArray emptyScreen = samples::gifOf(indexedQuadrants({40, 24}));
        // A GIF starts with six bytes of signature and two of width, so the height of the screen
        // sits in bytes 8 and 9.
        emptyScreen[8] = 0, emptyScreen[9] = 0; // a logical screen 0 pixels high
        QTest::newRow("GIF with an empty screen") << QByteArray("gif") << emptyScreen << false;
    }

    void sizeClaimsAgainstTheFile()
    {
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, content);
        QFETCH(bool, fits);
        QBuffer file(&content);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Starts away from the beginning on purpose: the check has to find the header by itself
        // and put the position back to 5, since its caller may be in the middle of reading.
        QVERIFY(file.seek(5));
        QCOMPARE(fileCanHoldClaim(file, format.constData()), fits);
        QCOMPARE(file.pos(), 5);
    }

    void byteBudgetDecides_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<QSize>("expected"); // empty: the load fails
        const QByteArray png8 = samples::qtFile(quadrants({512, 512}), "png");
        QImage deep = quadrants({512, 256}).convertToFormat(QImage::Format_RGBA64);
        const QByteArray png16 = samples::qtFile(deep, "png");
        const QByteArray wmp = jxrBytes(quadrants({64, 64}), JxrLayout::Rgb24);
        const QByteArray jpeg = samples::qtFile(quadrants({1024, 768}), "jpeg");
        // 512 * 512 * 4 is 1,048,576, exactly 1 << 20, so the budget is inclusive and one byte
        // less fails. The 16-bit picture has half the pixels at twice the bytes and meets the same
        // limit.
        QTest::newRow("8-bit PNG at 4 bytes a pixel: fits") << "budget.png" << png8 << qint64(1 << 20) << QSize(512, 512);
        QTest::newRow("8-bit PNG: one byte short") << "budget.png" << png8 << qint64((1 << 20) - 1) << QSize();
        QTest::newRow("16-bit PNG at 8 bytes a pixel: fits") << "deep.png" << png16 << qint64(1 << 20) << QSize(512, 256);
        QTest::newRow("16-bit PNG: one byte short") << "deep.png" << png16 << qint64((1 << 20) - 1) << QSize();
        // A JPEG XR without alpha is counted at its own 3 bytes a pixel: 64 * 3 = 192 bytes a row,
        // 12,288 in all.
        QTest::newRow("JPEG XR rows of 192 bytes: fits") << "budget.wmp" << wmp << qint64(192 * 64) << QSize(64, 64);
        QTest::newRow("JPEG XR: one byte short") << "budget.wmp" << wmp << qint64(192 * 64 - 1) << QSize();
        QTest::newRow("JPEG: fits at full scale") << "budget.jpg" << jpeg << qint64(1024 * 768 * 4) << QSize(1024, 768);
        // A JPEG does not fail at once when it is too large; it is decoded at the largest scale
        // that fits. One byte below full size that is 7/8: 1024 * 7 / 8 = 896 and 768 * 7 / 8 =
        // 672.
        QTest::newRow("JPEG: one byte short, decoded at 7/8") << "budget.jpg" << jpeg << qint64(1024 * 768 * 4 - 1) << QSize(896, 672);
        // 3/8 would need 384 * 288 * 4 = 442,368 bytes, above the 262,144 allowed; 2/8 needs 256 *
        // 192 * 4 = 196,608 and fits.
        QTest::newRow("JPEG: decoded at 2/8") << "budget.jpg" << jpeg << qint64(256 * 1024) << QSize(256, 192);
        // The smallest scale still takes 128 * 96 * 4 = 49,152 bytes, so nothing is left to try.
        QTest::newRow("JPEG: not even 1/8 fits") << "budget.jpg" << jpeg << qint64(1000) << QSize();
    }

    void byteBudgetDecides()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(qint64, budget);
        QFETCH(QSize, expected);
        const QString path = written(name, content);
        LoadOptions options;
        options.byteBudget = budget;
        // The empty size in the table stands for a load that must fail, and the message is the
        // usual one: it does not mention the budget.
        if (expected.isEmpty()) {
            QCOMPARE(failureOf(path, options), QStringLiteral("Loading bitmap failed (%1).").arg(path));
            return;
        }
        const QImage picture = loaded(path, options);
        QCOMPARE(picture.size(), expected);
        expectQuadrants(picture, 12);
    }

    // Qt's own allocation limit (128 MB) would fail a 40-megapixel photo: loading raises it to the
    // decode budget, once.
    void qtAllocationLimitCoversTheBudget()
    {
        prepareLoading();
        // Qt counts this limit in megabytes, hence the shift by 20; 0 means no limit at all.
        QVERIFY(QImageReader::allocationLimit() == 0 || QImageReader::allocationLimit() >= int(kDecodeByteBudget >> 20));
        // At 4 bytes a pixel this is 180,000,000 bytes, more than 128 MB, so the load succeeds
        // only if the limit really was raised.
        QImage wide(9000, 5000, QImage::Format_RGB32);
        wide.fill(0xff336699u);
        const QImage picture = loaded(written(QStringLiteral("45-megapixels.png"), samples::qtFile(wide, "png")));
        QCOMPARE(picture.size(), QSize(9000, 5000));
    }

    void pixelsComeOutPremultiplied_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<quint32>("expected");
        QTest::addColumn<int>("tolerance");

        // Premultiplying scales each channel by alpha / 255: red 255 at alpha 128 becomes 128,
        // which is 0x80800000. The second pixel is green with alpha 0, and its colour has to
        // vanish as well.
        QImage halfRed(2, 1, QImage::Format_ARGB32);
        halfRed.setPixel(0, 0, qRgba(255, 0, 0, 128));
        halfRed.setPixel(1, 0, qRgba(0, 255, 0, 0));
        const QByteArray png = samples::qtFile(halfRed, "png");
        QTest::newRow("half-transparent PNG pixel") << "half.png" << png << QPoint(0, 0) << 0x80800000u << 0;
        QTest::newRow("fully transparent PNG pixel is 0") << "half.png" << png << QPoint(1, 0) << 0x00000000u << 0;
        QTest::newRow("half-transparent TIFF pixel") << "half.tif" << samples::qtFile(halfRed, "tiff") << QPoint(0, 0)
                                                     << 0x80800000u << 0;
        QTest::newRow("half-transparent icon pixel") << "half.ico" << samples::qtFile(halfRed, "ico") << QPoint(0, 0)
                                                     << 0x80800000u << 0;
        QTest::newRow("half-transparent JPEG XR pixel") << "half.wmp" << jxrBytes(halfRed, JxrLayout::Bgra32) << QPoint(0, 0)
                                                        << 0x80800000u << 0;

        // The row is its filter byte 0 and then four big-endian samples: red 0xffff, green 0, blue
        // 0, alpha 0x8080. The tolerance of 1 leaves room for rounding from 16 to 8 bits.
        const QByteArray rgba16 = samples::pngFile(1, 1, 16, 6, bytes({0, 0xff, 0xff, 0, 0, 0, 0, 0x80, 0x80}));
        QTest::newRow("16-bit RGBA PNG") << "rgba16.png" << rgba16 << QPoint(0, 0) << 0x80800000u << 1;
        // Grey 200 at alpha 128 is 200 * 128 / 255 = 100.4, so 0x64 in each channel.
        const QByteArray greyAlpha = samples::pngFile(1, 1, 8, 4, bytes({0, 200, 128}));
        QTest::newRow("grey + alpha PNG") << "grey-alpha.png" << greyAlpha << QPoint(0, 0) << 0x80646464u << 1;
        // The first sample, 0x03e8, is the value named in the tRNS chunk and becomes transparent;
        // the match is on all 16 bits. The second, 0xffff, is white.
        const QByteArray grey16 = samples::pngFile(2, 1, 16, 0, bytes({0, 0x03, 0xe8, 0xff, 0xff}), samples::pngChunk("tRNS", bytes({0x03, 0xe8})));
        QTest::newRow("16-bit grey PNG, transparent value") << "grey16.png" << grey16 << QPoint(0, 0) << 0x00000000u << 0;
        QTest::newRow("16-bit grey PNG, white") << "grey16.png" << grey16 << QPoint(1, 0) << 0xffffffffu << 0;
        const QByteArray grey8 = samples::pngFile(1, 1, 8, 0, bytes({0, 77}));
        QTest::newRow("8-bit grey PNG") << "grey8.png" << grey8 << QPoint(0, 0) << 0xff4d4d4du << 0;
        // The tRNS chunk is shorter than the palette: entry 0 gets alpha 128, and entry 1, which
        // it does not cover, stays opaque.
        const QByteArray palette = samples::pngFile(2, 1, 8, 3, bytes({0, 0, 1}),
                                                       samples::pngChunk("PLTE", bytes({255, 0, 0, 0, 0, 255})) + samples::pngChunk("tRNS", bytes({128})));
        QTest::newRow("palette PNG, half-transparent entry") << "palette.png" << palette << QPoint(0, 0) << 0x80800000u << 1;
        QTest::newRow("palette PNG, opaque entry") << "palette.png" << palette << QPoint(1, 0) << 0xff0000ffu << 0;
        // 0x1b is 00 01 10 11 in bits, so the four pixels use entries 0 to 3 from the high bits
        // down. The last one is (40, 50, 60), or 0x28323c.
        const QByteArray palette2 = samples::pngFile(4, 1, 2, 3, bytes({0, 0x1b}),
                                                        samples::pngChunk("PLTE", bytes({255, 255, 255, 0, 0, 0, 9, 9, 9, 40, 50, 60})));
        QTest::newRow("2-bit palette PNG") << "palette2.png" << palette2 << QPoint(3, 0) << 0xff28323cu << 0;

        QImage twoColours(2, 1, QImage::Format_Indexed8);
        // Entry 0 is fully transparent and entry 1 opaque red, so the two pixels show both cases
        // in one frame.
        twoColours.setColorTable({qRgba(0, 0, 0, 0), qRgb(255, 0, 0)});
        twoColours.scanLine(0)[0] = 0;
        twoColours.scanLine(0)[1] = 1;
        const QByteArray gif = samples::gifFile(2, 1, twoColours.colorTable(), {samples::gifFrameOf(twoColours)}, 0);
        QTest::newRow("GIF transparent index") << "transparent.gif" << gif << QPoint(0, 0) << 0x00000000u << 0;
        QTest::newRow("GIF opaque index") << "transparent.gif" << gif << QPoint(1, 0) << 0xffff0000u << 0;
    }

    void pixelsComeOutPremultiplied()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QPoint, at);
        QFETCH(quint32, expected);
        QFETCH(int, tolerance);
        QVERIFY(!content.isEmpty());
        const QImage picture = loaded(written(name, content));
        QCOMPARE(picture.format(), QImage::Format_ARGB32_Premultiplied);
        // Reads the 32-bit word as it is stored, so nothing between the picture and the test can
        // undo or repeat the premultiplying.
        const QRgb seen = reinterpret_cast<const quint32*>(picture.constScanLine(at.y()))[at.x()];
        QVERIFY2(near(seen, expected, tolerance), qPrintable(hex(seen) + QStringLiteral(", expected ") + hex(expected)));
    }

    void cmykJpegComesOutInColour()
    {
        // Adobe's CMYK as Photoshop writes it.
        const QSize size(32, 16);
        QByteArray inks;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb colour = kQuadrant[quadrantAt(x, y, size)];
                // Ink is the opposite of light, so each of the first three is 255 less the
                // channel, and black stays 0. The red quadrant (208, 32, 32) becomes 47, 223, 223,
                // 0.
                inks.append(char(255 - qRed(colour))).append(char(255 - qGreen(colour))).append(char(255 - qBlue(colour))).append('\0');
            }
        }
        const QImage picture = loaded(written(QStringLiteral("cmyk.jpg"), samples::cmykJpeg(size.width(), size.height(), inks)));
        QCOMPARE(picture.size(), size);
        expectQuadrants(picture, 12);
    }

    void orientationTagIsApplied_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<Order>("order");
        // Each order lists the stored quadrants as they should show. In 6 the stored bottom-left
        // (2) comes to the top left and the stored top-left (0) to the top right, as when the
        // picture is turned a quarter clockwise.
        QTest::newRow("1 upright") << 1 << Order{0, 1, 2, 3};
        QTest::newRow("2 mirrored") << 2 << Order{1, 0, 3, 2};
        QTest::newRow("3 turned 180") << 3 << Order{3, 2, 1, 0};
        QTest::newRow("4 flipped") << 4 << Order{2, 3, 0, 1};
        QTest::newRow("5 transposed") << 5 << Order{0, 2, 1, 3};
        QTest::newRow("6 turned 90 clockwise") << 6 << Order{2, 0, 3, 1};
        QTest::newRow("7 transversed") << 7 << Order{3, 1, 2, 0};
        QTest::newRow("8 turned 90 anticlockwise") << 8 << Order{1, 3, 0, 2};
    }

    void orientationTagIsApplied()
    {
        QFETCH(int, orientation);
        QFETCH(Order, order);
        const QByteArray jpeg = samples::qtFile(quadrants({64, 32}), "jpeg");
        const QString path = written(QStringLiteral("oriented-%1.jpg").arg(orientation),
                                     samples::withExifOrientation(jpeg, orientation));
        const QImage picture = loaded(path);
        // Orientations 5 to 8 exchange the sides, so 64 x 32 becomes 32 x 64; 1 to 4 keep them.
        QCOMPARE(picture.size(), orientation >= 5 ? QSize(32, 64) : QSize(64, 32));
        expectQuadrants(picture, 12, order);

        // The converter plans its reduction on this size, read from the header alone.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Needs an open file and gives the size after the turn, so it has to agree with the
        // picture loaded above for all eight values.
        QCOMPARE(quill::uprightJpegSize(file), orientation >= 5 ? QSize(32, 64) : QSize(64, 32));
    }

    void oversizeIsScaledToLargestSide_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("largestSide");
        QTest::addColumn<QSize>("expected");
        // Long slivers cost little memory but go past the largest side of 16384.
        QTest::newRow("PNG 32768 x 4") << "wide.png" << samples::qtFile(quadrants({32768, 4}), "png") << kLargestPictureSide
                                       << QSize(16384, 2);
        // The shorter side is scaled by the same factor and rounded: 4 * 16384 / 20480 = 3.2 gives
        // 3.
        QTest::newRow("PNG 4 x 20480") << "tall.png" << samples::qtFile(quadrants({4, 20480}), "png") << kLargestPictureSide
                                       << QSize(3, 16384);
        QTest::newRow("PNG 16384 x 4, at the limit") << "limit.png" << samples::qtFile(quadrants({16384, 4}), "png")
                                                     << kLargestPictureSide << QSize(16384, 4);
        QTest::newRow("BMP 40000 x 8, never below a pixel") << "sliver.bmp" << samples::qtFile(quadrants({40000, 8}), "bmp")
                                                            << kLargestPictureSide << QSize(16384, 3);
        // Rounded to the nearest, not down: 8 * 16384 / 20000 = 6.55 gives 7.
        QTest::newRow("JPEG 20000 x 8") << "wide.jpg" << samples::qtFile(quadrants({20000, 8}), "jpeg") << kLargestPictureSide
                                        << QSize(16384, 7);
        // The same rule with a smaller largest side.
        const QByteArray png = samples::qtFile(quadrants({300, 200}), "png");
        QTest::newRow("300 x 200 into 150") << "landscape.png" << png << 150 << QSize(150, 100);
        QTest::newRow("300 x 200 into 299") << "landscape.png" << png << 299 << QSize(299, 199);
        QTest::newRow("300 x 200 into 300") << "landscape.png" << png << 300 << QSize(300, 200);
        QTest::newRow("200 x 300 into 150") << "portrait.png" << samples::qtFile(quadrants({200, 300}), "png") << 150
                                            << QSize(100, 150);
        const QByteArray jpeg = samples::qtFile(quadrants({1600, 1200}), "jpeg");
        QTest::newRow("JPEG 1600 x 1200 into 1000") << "landscape.jpg" << jpeg << 1000 << QSize(1000, 750);
        // An exact half goes up: 1200 * 150 / 1600 = 112.5 gives 113. With a largest side of 299,
        // the row further up has 199.33 and gives 199.
        QTest::newRow("JPEG 1600 x 1200 into 150") << "landscape.jpg" << jpeg << 150 << QSize(150, 113);
        QTest::newRow("GIF into 20") << "small.gif" << samples::gifOf(indexedQuadrants({40, 24})) << 20 << QSize(20, 12);
        QTest::newRow("JPEG XR into 20") << "small.wmp" << jxrBytes(quadrants({40, 24}), JxrLayout::Rgb24) << 20 << QSize(20, 12);
    }

    void oversizeIsScaledToLargestSide()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, largestSide);
        QFETCH(QSize, expected);
        LoadOptions options;
        options.largestSide = largestSide;
        const QImage picture = loaded(written(name, content), options);
        QCOMPARE(picture.size(), expected);
        // Slivers of a few pixels have no centre that scaling leaves unmixed, so for them only the
        // size and the format are checked.
        if (expected.height() >= 8 && expected.width() >= 8)
            expectQuadrants(picture, 12);
        else
            QCOMPARE(picture.format(), QImage::Format_ARGB32_Premultiplied);
    }

    void reducedForTarget_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("largestSide");
        QTest::addColumn<QSize>("expected");
        // libjpeg's output at n/8 is ceil(side * n / 8); n is the smallest whose longer side reaches the target.
        QTest::newRow("4000 x 3000 for 333: 1/8") << QSize(4000, 3000) << 1 << 333 << kLargestPictureSide << QSize(500, 375);
        QTest::newRow("4000 x 3000 for 500: 1/8 exactly") << QSize(4000, 3000) << 1 << 500 << kLargestPictureSide << QSize(500, 375);
        // 4000 / 8 is 500, one short of the target, so the scale goes up a whole step to 2/8 and
        // the picture to 1000 x 750.
        QTest::newRow("4000 x 3000 for 501: 2/8") << QSize(4000, 3000) << 1 << 501 << kLargestPictureSide << QSize(1000, 750);
        QTest::newRow("4000 x 3000 for 1500: 3/8") << QSize(4000, 3000) << 1 << 1500 << kLargestPictureSide << QSize(1500, 1125);
        QTest::newRow("4000 x 3000 for 2500: 5/8") << QSize(4000, 3000) << 1 << 2500 << kLargestPictureSide << QSize(2500, 1875);
        QTest::newRow("4000 x 3000 for 3501: 8/8") << QSize(4000, 3000) << 1 << 3501 << kLargestPictureSide << QSize(4000, 3000);
        QTest::newRow("4001 x 3001 for 333: 1/8 rounded up") << QSize(4001, 3001) << 1 << 333 << kLargestPictureSide
                                                            << QSize(501, 376);
        QTest::newRow("1000 x 700 for 333: 3/8") << QSize(1000, 700) << 1 << 333 << kLargestPictureSide << QSize(375, 263);
        // This row and the next two step over the border at half scale: 666 gives 333 and 665
        // rounds up to 333, so both reach the target; 664 gives 332, and the scale has to go to
        // 5/8, which is 415.
        QTest::newRow("666 x 500 for 333: 4/8") << QSize(666, 500) << 1 << 333 << kLargestPictureSide << QSize(333, 250);
        QTest::newRow("665 x 500 for 333: 4/8 rounded up") << QSize(665, 500) << 1 << 333 << kLargestPictureSide << QSize(333, 250);
        QTest::newRow("664 x 500 for 333: 5/8") << QSize(664, 500) << 1 << 333 << kLargestPictureSide << QSize(415, 313);
        QTest::newRow("3000 x 4000 for 333") << QSize(3000, 4000) << 1 << 333 << kLargestPictureSide << QSize(375, 500);
        // The target is held against the longer side whichever way the picture is turned; the
        // decode gives 500 x 375 and the turn makes it 375 x 500.
        QTest::newRow("stored 4000 x 3000 turned 90") << QSize(4000, 3000) << 6 << 333 << kLargestPictureSide << QSize(375, 500);
        QTest::newRow("stored 4000 x 3000 turned 270") << QSize(4000, 3000) << 8 << 1500 << kLargestPictureSide << QSize(1125, 1500);
        QTest::newRow("300 x 200 for 333: as it is") << QSize(300, 200) << 1 << 333 << kLargestPictureSide << QSize(300, 200);
        QTest::newRow("2000 x 40 for 333: 2/8") << QSize(2000, 40) << 1 << 333 << kLargestPictureSide << QSize(500, 10);
        // The largest side acts on the decoded picture and not on the stored one: 500 is below
        // 1000, so nothing more happens. With 400, in the next row, the 500 x 375 is scaled on to
        // 400 x 300.
        QTest::newRow("largest side 1000 still allows 1/8") << QSize(4000, 3000) << 1 << 333 << 1000 << QSize(500, 375);
        QTest::newRow("largest side 400 wins over 1/8") << QSize(4000, 3000) << 1 << 333 << 400 << QSize(400, 300);
    }

    void reducedForTarget()
    {
        QFETCH(QSize, stored);
        QFETCH(int, orientation);
        QFETCH(int, target);
        QFETCH(int, largestSide);
        QFETCH(QSize, expected);
        const QString plain = jpegFile(QStringLiteral("reduce.jpg"), stored);
        // The tag is added to the finished file's bytes, so the coded pixels are the same for each
        // orientation.
        const QString path = written(QStringLiteral("reduce-oriented.jpg"),
                                     samples::withExifOrientation(fileBytes(plain), orientation));
        LoadOptions options;
        options.reduceForTarget = target;
        options.largestSide = largestSide;
        const QImage picture = loaded(path, options);
        QCOMPARE(picture.size(), expected);
        const int longer = qMax(picture.width(), picture.height());
        // The decode must not fall short of what was asked. The bound is the target, unless the
        // largest side or the stored picture itself is smaller: 300 x 200 for 333 need only reach
        // 300.
        QVERIFY(longer >= std::min({target, largestSide, qMax(stored.width(), stored.height())}));
        const Order turned90 = {2, 0, 3, 1};
        const Order turned270 = {1, 3, 0, 2};
        // The table uses the orientations 1, 6 and 8 only, so these two orders and the upright one
        // cover it.
        expectQuadrants(picture, 12, orientation == 6 ? turned90 : orientation == 8 ? turned270 : kUpright);
    }

    // The target is a hint for a decoder that can scale cheaply; a PNG ignores it and comes out at
    // full size.
    void otherFormatsAreNotReducedForTarget()
    {
        LoadOptions options;
        options.reduceForTarget = 100;
        const QImage picture = loaded(written(QStringLiteral("full.png"), samples::qtFile(quadrants({800, 600}), "png")), options);
        QCOMPARE(picture.size(), QSize(800, 600));
    }


    void reducedDecodeIsLibjpegsOwnOutput_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("n");
        // The column n is the scale the loader should choose for the target: 1000 * 2 / 8 = 250 is
        // too small, 1000 * 3 / 8 = 375 is enough.
        QTest::newRow("1000 x 700 for 333 at 3/8") << QSize(1000, 700) << 333 << 3;
        QTest::newRow("1411 x 1411 for 333 at 2/8") << QSize(1411, 1411) << 333 << 2;
        // 2667 / 8 = 333.4 rounds up to 334, so the smallest scale just reaches 333.
        QTest::newRow("2667 x 1500 for 333 at 1/8") << QSize(2667, 1500) << 333 << 1;
        QTest::newRow("700 x 1000 for 333 at 3/8") << QSize(700, 1000) << 333 << 3;
        QTest::newRow("1000 x 700 for 900 at 8/8") << QSize(1000, 700) << 900 << 8;
    }

    // No resampling after libjpeg's DCT scaling: the caller's own reduction is the only other step.
    void reducedDecodeIsLibjpegsOwnOutput()
    {
        QFETCH(QSize, stored);
        QFETCH(int, target);
        QFETCH(int, n);
        const QByteArray jpeg = samples::jpeg(detailedPhoto(stored));
        LoadOptions options;
        options.reduceForTarget = target;
        const QImage picture = loaded(written(QStringLiteral("reduced.jpg"), jpeg), options);
        // Decodes the same bytes at the scale given in the table. If the loader chose another one,
        // the sizes would differ before any pixel is compared.
        const QImage reference = libjpegAtScale(jpeg, n);
        QCOMPARE(picture.size(), reference.size());
        QCOMPARE(differingPixels(picture, reference), 0);
    }

    // The text's work picture made while decoding, row by row, is the one made from the whole
    // decoded picture: loaded, lit, then reduced. Both ways of sampling, progressive, grey and CMYK
    // files, a photo decoded in full (--exact), strips, a photo that fits, and turned photos (which
    // are decoded whole and turned first).
    void litReducedJpegIsLoadLightReduce_data()
    {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<int>("target"); // of the decode; 0 decodes in full
        QTest::addColumn<int>("limit");
        const auto of = [](QSize size, samples::JpegSettings settings = {}) {
            return samples::jpeg(detailedPhoto(size), settings);
        };
        // The settings start with luma factors of 2 x 2, so changing lumaV alone leaves chroma
        // halved across but not down.
        samples::JpegSettings h2v1;
        h2v1.lumaV = 1;
        samples::JpegSettings plain;
        plain.lumaH = plain.lumaV = 1;
        samples::JpegSettings progressive;
        progressive.progressive = true;
        samples::JpegSettings grey;
        grey.grey = true;
        QByteArray inks(900 * 700 * 4, Qt::Uninitialized);
        // Bytes that change along each row and shift every 2700 positions, so that all four inks
        // vary over the picture.
        for (qsizetype i = 0; i < inks.size(); ++i)
            inks[i] = char((i * 37 + i / 2700 * 11) & 0xff);
        // The decode aims at 666, twice the final 333, to leave the reduction something to
        // average: 1800 * 3 / 8 = 675 is the first scale to reach it.
        QTest::newRow("reduced decode, 2 x 2") << of({1800, 1200}) << 666 << 333;
        QTest::newRow("reduced decode, 2 x 1") << of({1501, 999}, h2v1) << 666 << 333;
        // Decoded at 6/8 as 750 x 455, which alone would be planned 333 x 203; in full 333 x 201.
        QTest::newRow("reduced decode, planned in full") << of({1000, 606}) << 666 << 333;
        QTest::newRow("reduced decode, portrait 1 x 1") << of({700, 1900}, plain) << 666 << 333;
        QTest::newRow("progressive") << of({1400, 1000}, progressive) << 666 << 333;
        QTest::newRow("grey") << of({1000, 1000}, grey) << 666 << 333;
        QTest::newRow("CMYK") << samples::cmykJpeg(900, 700, inks) << 666 << 333;
        QTest::newRow("in full") << of({1411, 1003}) << 0 << 333;
        // A limit other than the usual 333 shows that the value passed in is used on the way
        // through.
        QTest::newRow("another width") << of({1200, 800}) << 200 << 100;
        QTest::newRow("strip, rows grow") << of({3000, 40}) << 666 << 333;
        QTest::newRow("fits") << of({300, 200}) << 666 << 333;
        // The row route has to give the same result for turned files, whose rows do not arrive in
        // the order they are shown.
        QTest::newRow("turned 90") << samples::withExifOrientation(of({1200, 700}), 6) << 666 << 333;
        QTest::newRow("turned 180") << samples::withExifOrientation(of({1200, 700}), 3) << 666 << 333;
    }

    void litReducedJpegIsLoadLightReduce()
    {
        QFETCH(QByteArray, jpeg);
        QFETCH(int, target);
        QFETCH(int, limit);
        const QString path = written(QStringLiteral("lit-reduced.jpg"), jpeg);
        LoadOptions options;
        options.reduceForTarget = target;
        // A light other than 0, so that leaving the step out or doing it twice would change the
        // pixels.
        constexpr int kLight = 37;

        PixelImage whole = loadJpegFile(path, options);
        lightInPlace(whole, kLight);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QSize upright = uprightJpegSize(file);
        // A scaled decode is still planned on the upright size of the stored picture, because
        // rounding at the decode can shift the final size by a pixel or two. An empty size means
        // that the picture in hand is the full one, as when target is 0 or nothing was scaled.
        const WorkPicture expected = reduceToFit(whole.view(), limit, target > 0 && upright != whole.size() ? upright : QSize());
        const WorkPicture work = loadLitReducedJpegFile(path, options, kLight, limit);

        QCOMPARE(work.landscape, expected.landscape);
        QCOMPARE(work.band, expected.band);
        QCOMPARE(work.picture.size(), expected.picture.size());
        // Compares width * 4 bytes a row and not the whole buffer, so any padding between rows
        // does not matter.
        for (int y = 0; y < work.picture.height(); ++y)
            if (std::memcmp(work.picture.row(y), expected.picture.row(y), size_t(work.picture.width()) * 4) != 0)
                QFAIL(qPrintable(QStringLiteral("row %1 differs").arg(y)));
    }

    void litReducedJpegFailsAsLoading()
    {
        // Half the file has a good header and good rows before the data ends, so the error comes
        // when part of the work picture is already made; no half result may be returned. The
        // missing file covers the failure before decoding.
        const QByteArray jpeg = samples::jpeg(detailedPhoto({1200, 800}));
        const QString path = written(QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 2));
        QVERIFY_THROWS_EXCEPTION(Error, loadLitReducedJpegFile(path, {}, 0));
        QVERIFY_THROWS_EXCEPTION(Error, loadLitReducedJpegFile(dir_.filePath(QStringLiteral("missing.jpg")), {}, 0));
    }

    void jpegMatchesQtsReader_data()
    {
        QTest::addColumn<QByteArray>("content");
        // 301 x 203 is a multiple of neither 8 nor 16, so the last blocks are partly filled and
        // halved chroma has an odd edge.
        const QImage photo = detailedPhoto({301, 203});
        using samples::JpegSettings;
        QTest::newRow("Qt's writer") << samples::qtFile(photo, "jpeg");
        QTest::newRow("4:2:0") << samples::jpeg(photo);
        // The braces fill the settings in order. After the first number come the luma factors
        // across and down, then progressive, one scan per component, the restart interval,
        // arithmetic coding and grey.
        QTest::newRow("4:4:4") << samples::jpeg(photo, JpegSettings{95, 1, 1});
        QTest::newRow("4:2:2") << samples::jpeg(photo, JpegSettings{85, 2, 1});
        QTest::newRow("4:4:0") << samples::jpeg(photo, JpegSettings{85, 1, 2});
        QTest::newRow("progressive") << samples::jpeg(photo, JpegSettings{90, 2, 2, true});
        QTest::newRow("one scan per component") << samples::jpeg(photo, JpegSettings{90, 2, 2, false, true});
        QTest::newRow("restart markers") << samples::jpeg(photo, JpegSettings{90, 2, 2, false, false, 1});
        QTest::newRow("arithmetic coding") << samples::jpeg(photo, JpegSettings{90, 2, 2, false, false, 0, true});
        QTest::newRow("grey") << samples::jpeg(photo, JpegSettings{90, 1, 1, false, false, 0, false, true});
        // Quarter turns are applied after decoding, so these two rows compare the turning as well,
        // with Qt's own as the reference.
        QTest::newRow("turned 90 by its Exif tag") << samples::withExifOrientation(samples::jpeg(photo), 6);
        QTest::newRow("transversed by its Exif tag") << samples::withExifOrientation(samples::jpeg(photo), 7);
        QTest::newRow("1 x 1") << samples::jpeg(detailedPhoto({1, 1}));
        QTest::newRow("1 x 999") << samples::jpeg(detailedPhoto({1, 999}));
    }

    // Pictures that loaded before keep their pixels: the same as Qt's JPEG reader, exactly.
    void jpegMatchesQtsReader()
    {
        QFETCH(QByteArray, content);
        const QString path = written(QStringLiteral("compare.jpg"), content);
        const QImage reference = qtJpegReader(path);
        // Two null pictures would have equal sizes and no differing pixels, so the reference has
        // to be a real one first.
        QVERIFY(!reference.isNull());
        const QImage picture = loaded(path);
        QCOMPARE(picture.size(), reference.size());
        QCOMPARE(differingPixels(picture, reference), 0);
    }

    void cmykJpegMatchesQtsReader()
    {
        const QSize size(37, 21);
        QByteArray inks;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                inks.append(char(x * 7)).append(char(y * 12)).append(char(x * y)).append(char(x * 3));
        const QString path = written(QStringLiteral("cmyk-compare.jpg"), samples::cmykJpeg(size.width(), size.height(), inks));
        const QImage reference = qtJpegReader(path);
        const QImage picture = loaded(path);
        QCOMPARE(picture.size(), size);
        QCOMPARE(differingPixels(picture, reference), 0);
    }

    // Files whose data ends, or goes wrong, before the picture does fail; warnings that leave the
    // picture as its writer meant it do not.
    void jpegDataAndWarnings_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("intact"); // empty: the load fails; else it gives this file's picture
        const QImage photo = detailedPhoto({160, 120});
        using samples::JpegSettings;
        const QByteArray baseline = samples::jpeg(photo);
        const QByteArray progressive = samples::jpeg(photo, JpegSettings{90, 2, 2, true});
        const QByteArray perComponent = samples::jpeg(photo, JpegSettings{90, 2, 2, false, true});
        const QByteArray restarts = samples::jpeg(photo, JpegSettings{90, 2, 2, false, false, 1});
        const QByteArray arithmetic = samples::jpeg(photo, JpegSettings{90, 2, 2, false, false, 0, true});
        // The marker itself takes 2 bytes and the segment 12, so the coded data starts 14 bytes
        // after the 0xff.
        const qsizetype data = lastMarker(baseline, 0xda) + 14; // SOS with three components is 12 bytes long

        QTest::newRow("baseline cut in half") << baseline.left(baseline.size() / 2) << QByteArray();
        QTest::newRow("baseline cut 20 bytes before its end") << baseline.left(baseline.size() - 20) << QByteArray();
        // All headers are there but not one byte of coded data.
        QTest::newRow("baseline cut right after its scan header") << baseline.left(data) << QByteArray();
        // The scans before it already give a whole picture, only a coarser one, and that is not
        // accepted as the file's content.
        QTest::newRow("progressive without its last scan") << progressive.left(lastMarker(progressive, 0xda)) << QByteArray();
        QTest::newRow("progressive cut in its first scan") << progressive.left(firstMarker(progressive, 0xda) + 40) << QByteArray();
        QTest::newRow("one scan per component, the last missing") << perComponent.left(lastMarker(perComponent, 0xda))
                                                                  << QByteArray();
        QTest::newRow("restart markers, cut in half") << restarts.left(restarts.size() / 2) << QByteArray();
        QTest::newRow("arithmetic coding, cut in half") << arithmetic.left(arithmetic.size() / 2) << QByteArray();

        // Only the end-of-image marker missing: the picture is complete.
        QTest::newRow("baseline without its end marker") << baseline.chopped(2) << baseline;
        QTest::newRow("progressive without its end marker") << progressive.chopped(2) << progressive;
        QTest::newRow("one scan per component, without its end marker") << perComponent.chopped(2) << perComponent;

        // Damage inside the coded data.
        // Thirty-two 1 bits: no Huffman code is that. libjpeg-turbo reports it only from its careful
        // decoding of the last few kilobytes (its fast path takes such a code as 0 silently).
        QByteArray badCode = baseline;
        // The eight bytes replaced next must lie in the coded data and not in a header, or the row
        // would test something else.
        QVERIFY(baseline.size() - 1500 > data);
        // In coded data each 0xff needs a 0 after it, or it would be read as a marker. The eight
        // bytes replace eight others, so the length stays the same.
        badCode.replace(badCode.size() - 1500, 8, QByteArray("\xff\x00\xff\x00\xff\x00\xff\x00", 8));
        QTest::newRow("bad Huffman code") << badCode << QByteArray();
        QByteArray wrongRestart = restarts;
        // Searching from the scan on keeps a chance match in the tables out of the way; the scan's
        // own position is then added back to get an offset in the whole file.
        const qsizetype restart = firstMarker(restarts.mid(lastMarker(restarts, 0xda)), 0xd0) + lastMarker(restarts, 0xda);
        wrongRestart[restart + 1] = char(0xd3); // RST3 where RST0 belongs
        QTest::newRow("restart marker out of order") << wrongRestart << QByteArray();
        QByteArray bogusProgression = progressive;
        const qsizetype lastScan = lastMarker(progressive, 0xda);
        // A segment's length is two bytes, high byte first, and counts itself.
        const int lastScanLength = (quint8(progressive[lastScan + 2]) << 8) | quint8(progressive[lastScan + 3]);
        // The last byte of a scan header holds two bit positions: the high half is the one sent
        // before, the low half the one sent now. 0x21 claims that the coefficients are known down
        // to bit 2 and refines bit 1.
        bogusProgression[lastScan + 2 + lastScanLength - 1] = char(0x21); // refines a bit never sent
        QTest::newRow("progression refining what was never sent") << bogusProgression << QByteArray();

        // Harmless: bytes between segments, as some cameras leave after their Exif block.
        const QByteArray exif = samples::withExifOrientation(baseline, 1);
        // The file starts with the 2-byte start marker and the 2-byte Exif marker. The length at
        // byte 4 counts from there, so the block ends at 4 + length.
        const qsizetype afterExif = 4 + ((quint8(exif[4]) << 8) | quint8(exif[5]));
        QTest::newRow("zero bytes after the Exif block") << exif.left(afterExif) + QByteArray(7, '\0') + exif.mid(afterExif) << exif;
        QByteArray junk = baseline;
        // Four bytes ahead of the first quantisation table; libjpeg skips to the next marker with
        // a warning.
        junk.insert(firstMarker(baseline, 0xdb), QByteArray("junk"));
        QTest::newRow("junk before a marker") << junk << baseline;
        QByteArray jfix = baseline;
        // Counted from the 0xff: 2 bytes of marker, 2 of length and 5 for "JFIF" with its zero,
        // which puts the major version at offset 9.
        jfix[firstMarker(baseline, 0xe0) + 9] = char(3); // JFIF version 3.01
        QTest::newRow("unknown JFIF version") << jfix << baseline;
        // Bytes after the scan's data that the decode did not take: a byte or two, or zeros, as
        // some writers pad; more is data read as other codes than were written.
        QTest::newRow("two bytes before the end marker") << baseline.chopped(2) + QByteArray("\x5a\xa5\xff\xd9", 4) << baseline;
        QTest::newRow("zeros before the end marker") << baseline.chopped(2) + QByteArray(300, '\0') + QByteArray("\xff\xd9", 2)
                                                    << baseline;
        QTest::newRow("ten bytes before the end marker") << baseline.chopped(2) + QByteArray("0123456789\xff\xd9", 12)
                                                        << QByteArray();
        QByteArray band = baseline;
        // A remainder of 255 never reaches 255, so no byte is 0xff. The 64 bytes lie in the middle
        // of the coded data, and the decoder reads on through them without meeting a marker.
        for (int i = 0; i < 64; ++i)
            band[(data + baseline.size()) / 2 + i] = char((i * 37 + 11) % 255); // no marker in it
        QTest::newRow("a band of other bytes in the data") << band << QByteArray();
        QByteArray sequentialOdd = baseline;
        // The last three bytes of a scan header are the spectral start, the spectral end and the
        // bit positions, so the start is 3 before the data. A sequential decoder has no use for
        // it.
        sequentialOdd[data - 3] = char(1); // a spectral start of 1 in a sequential scan
        QTest::newRow("odd scan fields in a sequential file") << sequentialOdd << baseline;
    }

    void jpegDataAndWarnings()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, intact);
        const QString path = written(QStringLiteral("warned.jpg"), content);
        if (intact.isEmpty()) {
            QCOMPARE(failureOf(path), QStringLiteral("Loading bitmap failed (%1).").arg(path));
            return;
        }
        const QImage picture = loaded(path);
        // The intact file goes through the same loader, so the only difference left is what the
        // damage did. It gets its own name, to leave the file under test in place.
        const QImage reference = loaded(written(QStringLiteral("intact.jpg"), intact));
        QCOMPARE(picture.size(), reference.size());
        QCOMPARE(differingPixels(picture, reference), 0);
    }

    void unknownAdobeTransformLoads()
    {
        // An Adobe segment whose transform code is unknown: libjpeg takes the three components as
        // YCbCr, as the file's writer did.
        const QImage photo = detailedPhoto({48, 32});
        const QByteArray plain = samples::jpeg(photo);
        // The marker's 2 bytes and a segment of 14 make 16; the count is given because the text
        // contains zeros. The literal is split before "Adobe", or the A would be read as one more
        // hex digit of \x0e.
        QByteArray adobe("\xff\xee\x00\x0e" "Adobe\x00\x64\x00\x00\x00\x00\x07", 16);
        // The segment goes in right behind the 2-byte start marker, ahead of all others.
        const QString path = written(QStringLiteral("adobe.jpg"), plain.left(2) + adobe + plain.mid(2));
        const QImage picture = loaded(path);
        QCOMPARE(differingPixels(picture, loaded(written(QStringLiteral("plain.jpg"), plain))), 0);
    }

    // The smallest honest JPEGs there are, flat pictures in progressive mode: far below what a
    // photo takes, and still above the least the loader believes a file of that size needs.
    void flatJpegsLoad_data()
    {
        QTest::addColumn<bool>("grey");
        QTest::newRow("flat grey, 4096 x 4096") << true;
        QTest::newRow("flat colour 4:2:0, 4096 x 4096") << false;
    }

    void flatJpegsLoad()
    {
        QFETCH(bool, grey);
        QImage flat(4096, 4096, QImage::Format_RGB32);
        flat.fill(0xff808080u);
        samples::JpegSettings settings;
        // In progressive mode a flat picture packs to very little, as one code can stand for a
        // long stretch of empty blocks.
        settings.progressive = true;
        settings.grey = grey;
        const QByteArray jpeg = samples::jpeg(flat, settings);
        // Leaves the measured ratio in the log, as a help when the loader's lower bound for a
        // file's size is changed.
        qInfo("%lld bytes, %.0f pixels a byte", qlonglong(jpeg.size()), 4096.0 * 4096 / jpeg.size());
        const QImage picture = loaded(written(QStringLiteral("flat.jpg"), jpeg));
        QCOMPARE(picture.size(), QSize(4096, 4096));
        // Mid grey survives JPEG without loss, in colour as well, so the pixel is compared
        // exactly.
        QCOMPARE(picture.pixel(2000, 3000), 0xff808080u);
    }

    void hundredMegapixelJpegLoads()
    {
        // Beyond Qt's default 128 MB decoding limit; written row by row, so only the load takes memory.
        const QString path = jpegFile(QStringLiteral("100-megapixels.jpg"), QSize(12000, 8400));
        const QImage full = loaded(path);
        QCOMPARE(full.size(), QSize(12000, 8400));
        expectQuadrants(full, 12);

        LoadOptions converter;
        converter.reduceForTarget = 333;
        const QImage reduced = loaded(path, converter);
        // At 1/8 the sides are 1500 and 1050, which already covers 333.
        QCOMPARE(reduced.size(), QSize(1500, 1050));
        expectQuadrants(reduced, 12);
    }

    void gifGivesItsFirstFrame()
    {
        QImage first = indexedQuadrants({40, 24});
        QImage second = first;
        // Index 3 everywhere is the light quadrant's colour. If the second frame were shown, or
        // drawn over the first, the other three centres would no longer match.
        second.fill(3);
        const QImage picture = loaded(written(QStringLiteral("animated.gif"), samples::gifFile(40, 24, first.colorTable(), {samples::gifFrameOf(first), samples::gifFrameOf(second)})));
        QCOMPARE(picture.size(), QSize(40, 24));
        expectQuadrants(picture, 0);
    }

    void iconGivesItsLargestPicture_data()
    {
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("largest last") << QList<QSize>{{16, 16}, {32, 32}, {48, 40}} << QSize(48, 40);
        QTest::newRow("largest first") << QList<QSize>{{64, 48}, {16, 16}} << QSize(64, 48);
        // A side of 256 is stored as 0 in an icon's directory, so this picture has to win although
        // its entry looks smallest; its place between the others rules out taking simply the first
        // or the last.
        QTest::newRow("largest between") << QList<QSize>{{16, 16}, {256, 256}, {32, 32}} << QSize(256, 256);
    }

    void iconGivesItsLargestPicture()
    {
        QFETCH(QList<QSize>, sizes);
        QFETCH(QSize, expected);
        QList<QImage> pictures;
        for (const QSize& size : sizes) {
            // Only the expected picture shows the quadrants; the others are plain black.
            QImage picture = quadrants(size);
            // The size check alone would pass if a smaller picture were scaled up; the colours
            // show that the right one was read.
            if (size != expected)
                picture.fill(Qt::black);
            pictures.append(picture);
        }
        const QImage picture = loaded(written(QStringLiteral("several.ico"), samples::icon(pictures)));
        QCOMPARE(picture.size(), expected);
        expectQuadrants(picture, 0);
    }

    void jpegXrRoundTrip_data()
    {
        QTest::addColumn<JxrLayout>("layout");
        QTest::addColumn<QSize>("size");
        // 37 x 21 leaves the 16-pixel blocks of JPEG XR partly filled both ways; the single pixel
        // and 48 x 32 cover the two extremes.
        QTest::newRow("24-bit RGB") << JxrLayout::Rgb24 << QSize(37, 21);
        QTest::newRow("32-bit BGRA") << JxrLayout::Bgra32 << QSize(37, 21);
        QTest::newRow("8-bit grey") << JxrLayout::Gray8 << QSize(37, 21);
        QTest::newRow("24-bit RGB, one pixel") << JxrLayout::Rgb24 << QSize(1, 1);
        QTest::newRow("24-bit RGB, 16-line bands exactly") << JxrLayout::Rgb24 << QSize(48, 32);
    }

    void jpegXrRoundTrip()
    {
        QFETCH(JxrLayout, layout);
        QFETCH(QSize, size);
        // Every pixel different, alpha included.
        QImage source(size, QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y) {
            // The alpha runs from 56 to 255, so no pixel is fully transparent and each one keeps
            // some colour to compare.
            for (int x = 0; x < size.width(); ++x)
                source.setPixel(x, y, qRgba(x * 7 % 256, y * 12 % 256, (x + y) * 5 % 256, 255 - (x * y) % 200));
        }
        const QImage picture = loaded(written(QStringLiteral("round-trip.wmp"), jxrBytes(source, layout)));
        QCOMPARE(picture.size(), size);
        QCOMPARE(picture.format(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb in = source.pixel(x, y);
                // What the file could keep decides what is expected. With alpha it is the
                // premultiplied pixel, in grey Qt's weighted grey of it, in RGB the colour made
                // opaque. Pixel (1, 1) is (7, 12, 10), whose grey is (77 + 192 + 50) / 32 = 9, or
                // 0xff090909.
                const QRgb expected = layout == JxrLayout::Bgra32 ? qPremultiply(in)
                    : layout == JxrLayout::Gray8                  ? qRgb(qGray(in), qGray(in), qGray(in))
                                                                  : (in | 0xff000000u);
                const QRgb seen = picture.pixel(x, y);
                QVERIFY2(seen == expected, qPrintable(QStringLiteral("(%1, %2): %3, expected %4").arg(x).arg(y).arg(hex(seen), hex(expected))));
            }
        }
    }

    void jpegXrOrientationIsApplied_data()
    {
        QTest::addColumn<int>("orientation"); // libjxr's: turned clockwise first, then flipped
        QTest::addColumn<Order>("order");
        QTest::newRow("0 as stored") << 0 << Order{0, 1, 2, 3};
        QTest::newRow("1 flipped top to bottom") << 1 << Order{2, 3, 0, 1};
        QTest::newRow("2 mirrored") << 2 << Order{1, 0, 3, 2};
        QTest::newRow("3 both") << 3 << Order{3, 2, 1, 0};
        QTest::newRow("4 turned 90 clockwise") << 4 << Order{2, 0, 3, 1};
        // The order of the two steps shows here: the turn gives {2, 0, 3, 1}, and exchanging the
        // rows afterwards gives {3, 1, 2, 0}. Flipping first would end in {0, 2, 1, 3}.
        QTest::newRow("5 turned, flipped top to bottom") << 5 << Order{3, 1, 2, 0};
        QTest::newRow("6 turned, mirrored") << 6 << Order{0, 2, 1, 3};
        QTest::newRow("7 turned, both") << 7 << Order{1, 3, 0, 2};
    }

    void jpegXrOrientationIsApplied()
    {
        QFETCH(int, orientation);
        QFETCH(Order, order);
        const QByteArray file = samples::jpegXrFile(quadrants({64, 32}), JxrLayout::Rgb24, orientation);
        QVERIFY(!file.isEmpty());
        const QImage picture = loaded(written(QStringLiteral("oriented.wmp"), file));
        // From 4 on the values include the quarter turn, which exchanges the sides.
        QCOMPARE(picture.size(), orientation >= 4 ? QSize(32, 64) : QSize(64, 32));
        expectQuadrants(picture, 0, order);
    }

    void truncatedJpegXrFails_data()
    {
        QTest::addColumn<QByteArray>("content");
        for (const JxrLayout layout : {JxrLayout::Rgb24, JxrLayout::Bgra32}) {
            const QByteArray whole = jxrBytes(jxrSample(), layout);
            const char* kind = layout == JxrLayout::Rgb24 ? "RGB" : "BGRA";
            // The cuts range from inside the first header to a single missing byte; even that last
            // one must fail and not give a picture with a bad corner.
            for (const qsizetype length : {qsizetype(8), qsizetype(40), qsizetype(200), whole.size() / 2, whole.size() - 1})
                QTest::addRow("%s cut to %d of %d bytes", kind, int(length), int(whole.size())) << whole.left(length);
        }
    }

    void truncatedJpegXrFails()
    {
        QFETCH(QByteArray, content);
        const QString path = written(QStringLiteral("truncated.wmp"), content);
        // No partial picture comes back; a file cut in its header and one cut in its pixels give
        // the same message.
        QCOMPARE(failureOf(path), QStringLiteral("Loading bitmap failed (%1).").arg(path));
    }

    void damagedJpegXrFailsCleanly_data()
    {
        QTest::addColumn<QByteArray>("content");
        for (const JxrLayout layout : {JxrLayout::Rgb24, JxrLayout::Bgra32}) {
            const QByteArray whole = jxrBytes(jxrSample(), layout);
            const char* kind = layout == JxrLayout::Rgb24 ? "RGB" : "BGRA";
            // Damage in the header and in the coded pixels; in this process some of these would
            // crash libjxr, fail its assertions or keep it looping.
            QRandomGenerator random(20240611);
            // The seed is fixed and set anew for each layout, so each run damages the same bytes
            // and a failing row can be repeated by its number.
            for (int i = 0; i < 40; ++i) {
                QByteArray damaged = whole;
                // The first 10 rows hit the first 200 bytes, where the header lies; the other 30
                // can hit any place. The bound is one less than the size, so that the second
                // damaged byte at + 1 is still inside the file.
                const int at = i < 10 ? int(random.bounded(200)) : int(random.bounded(int(whole.size()) - 1));
                damaged[at] = char(random.bounded(256));
                damaged[at + 1] = char(random.bounded(256));
                QTest::addRow("%s damaged at byte %d (%d)", kind, at, i) << damaged;
            }
        }
    }

    void damagedJpegXrFailsCleanly()
    {
        QFETCH(QByteArray, content);
        const QString path = written(QStringLiteral("damaged.wmp"), content);
        // Two outcomes pass: a picture in the promised format or the usual loading error. A crash,
        // another exception or another message does not.
        try {
            // Damage the decoder does not notice gives a picture of garbage (of whatever size a
            // damaged header says), which is fine.
            const QImage picture = loadPicture(path);
            QVERIFY(!picture.isNull());
            QCOMPARE(picture.format(), QImage::Format_ARGB32_Premultiplied);
        } catch (const Error& error) {
            QCOMPARE(error.message(), QStringLiteral("Loading bitmap failed (%1).").arg(path));
        }
    }
};

// Runs with a core application only, so the pictures are loaded without a window system or a
// display.
QTEST_GUILESS_MAIN(LoaderTest)
#include "test_loader.moc"
