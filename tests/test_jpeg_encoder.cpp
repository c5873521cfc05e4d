// The converter's and the screens' JPEG files: written with libjpeg straight from the picture,
// they must be byte for byte what Qt's own JPEG writer makes of the same picture at quality 95
// (flattened onto black, as the program always saved them).
#include "GridDrawing.h"
#include "ArtGrid.h"
#include "Error.h"
#include "PictureCodec.h"

#include <QBuffer>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QtTest>

namespace {

QImage gradient(int width, int height)
{
    QImage photo(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            photo.setPixel(x, y, qRgb((x * 7) & 0xff, (y * 5) & 0xff, (x * y) & 0xff));
    return photo;
}

QByteArray qtJpeg(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB32)))
        return {};
    return bytes;
}

// Grain in every channel, so that every coefficient and both chroma planes matter.
QImage noise(int width, int height, QImage::Format format, quint32 seed, bool translucent)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const quint32 colour = random.generate();
            row[x] = translucent ? colour : (colour | 0xff000000u);
        }
    }
    return picture.convertToFormat(format);
}

} // namespace

class TestJpegEncoder : public QObject {
    Q_OBJECT
private slots:
    void sameBytesAsQt_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::newRow("1 x 1") << noise(1, 1, QImage::Format_ARGB32_Premultiplied, 1, false);
        QTest::newRow("odd size, partial blocks") << noise(17, 9, QImage::Format_ARGB32_Premultiplied, 2, false);
        QTest::newRow("one row") << noise(333, 1, QImage::Format_RGB32, 3, false);
        QTest::newRow("one column") << noise(1, 70, QImage::Format_RGB32, 4, false);
        QTest::newRow("translucent premultiplied") << noise(40, 33, QImage::Format_ARGB32_Premultiplied, 5, true);
        QTest::newRow("translucent straight alpha") << noise(40, 33, QImage::Format_ARGB32, 6, true);
        QTest::newRow("24-bit RGB") << noise(31, 29, QImage::Format_RGB888, 7, false);
        QImage dpi = noise(24, 24, QImage::Format_RGB32, 8, false);
        dpi.setDotsPerMeterX(11811); // 300 dpi
        dpi.setDotsPerMeterY(11811);
        QTest::newRow("300 dpi") << dpi;
        QImage dpcm = noise(24, 24, QImage::Format_RGB32, 9, false);
        dpcm.setDotsPerMeterX(4000); // 40 and 30 per cm; 101.6 and 76.2 dpi
        dpcm.setDotsPerMeterY(3000);
        QTest::newRow("dots per cm") << dpcm;

        // A real picture of text art, as the converter and the screens save it.
        const QImage photo = gradient(120, 80);
        QTest::newRow("text art") << quill::drawGrid(quill::composeTextOnlyGrid(photo));
        QTest::newRow("colour text art") << quill::drawGrid(quill::composeColourTextGrid(photo, "QUILLMARK"));
    }

    void sameBytesAsQt()
    {
        QFETCH(QImage, picture);
        QVERIFY(!picture.isNull());
        const QByteArray expected = qtJpeg(picture);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(quill::encodeJpeg(picture), expected);
    }

    // The converter's JPEG, drawn a band at a time into the encoder: the bytes of the whole picture
    // through Qt's writer, for pictures whose height ends anywhere relative to the bands.
    void bandsGiveTheWholePicture_data()
    {
        QTest::addColumn<bool>("colour");
        QTest::addColumn<QSize>("photo");
        for (const bool colour : {false, true}) {
            const char* model = colour ? "colour text" : "text only";
            // Row pitch 7 in both models: 9 rows are 63 pixels, 10 rows 70; 333 rows cross many bands.
            for (const QSize size : {QSize(30, 1), QSize(30, 9), QSize(30, 10), QSize(333, 19), QSize(333, 333), QSize(120, 333)})
                QTest::addRow("%s %dx%d", model, size.width(), size.height()) << colour << size;
        }
    }

    void bandsGiveTheWholePicture()
    {
        QFETCH(bool, colour);
        QFETCH(QSize, photo);
        const QImage picture = gradient(photo.width(), photo.height());
        const quill::ArtGrid grid = colour ? quill::composeColourTextGrid(picture, "QUILLMARK (C) 2.0 @#")
                                           : quill::composeTextOnlyGrid(picture);
        const QByteArray expected = qtJpeg(quill::drawGrid(grid));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(quill::drawGridAsJpeg(grid), expected);
    }

    void nullPictureFails()
    {
        QVERIFY_THROWS_EXCEPTION(quill::Error, quill::encodeJpeg(QImage()));
    }
};

QTEST_MAIN(TestJpegEncoder)
#include "test_jpeg_encoder.moc"
