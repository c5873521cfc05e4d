// PNG files: an opaque picture is written as 8-bit grey or RGB, unfiltered, by libdeflate; decoded,
// every file gives the pixels the picture had and the pixels Qt's writer's file gave, with the same
// density. Translucent pictures are still Qt's writer's bytes. Every picture output of the
// converter is checked the same way against the picture drawn in-process.
#include "Error.h"
#include "Fixtures.h"
#include "Fonts.h"
#include "PictureCodec.h"
#include "PictureConversion.h"
#include "ProgramRuns.h"
#include "ScaledDrawing.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What Qt's PNG writer made of every picture before: zlib level 1, colour as RGBA.
QByteArray qtPng(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(80);
    return writer.write(picture) ? bytes : QByteArray();
}

QImage decoded(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    return reader.read();
}

// The colour type in the header: 0 grey, 2 RGB, 6 RGBA; -1 when it is no PNG header.
int colourType(const QByteArray& png)
{
    if (png.size() < 33 || !png.startsWith("\x89PNG\r\n\x1a\n") || png.mid(12, 4) != "IHDR")
        return -1;
    return uchar(png[25]);
}

// The chunks' types in order, each IDAT run as one.
QByteArrayList chunkTypes(const QByteArray& png)
{
    QByteArrayList types;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const quint32 length = quint32(uchar(png[at])) << 24 | quint32(uchar(png[at + 1])) << 16 |
                               quint32(uchar(png[at + 2])) << 8 | uchar(png[at + 3]);
        const QByteArray type = png.mid(at + 4, 4);
        if (types.isEmpty() || types.last() != type || type != "IDAT")
            types += type;
        at += 12 + qsizetype(length);
    }
    return types;
}

QImage argb(const QImage& picture) { return picture.convertToFormat(QImage::Format_ARGB32); }

quint32 grey(int value) { return 0xff000000u | quint32(value) * 0x010101u; }

QImage noise(int width, int height, quint32 seed, quint32 alphaMask)
{
    QRandomGenerator random(seed);
    return fixtures::picture(width, height, [&](int, int) { return random.generate() | alphaMask; });
}

// Black characters on white as the text model draws them: a white field with dark grey strokes.
QImage blackOnWhite(int width, int height)
{
    return fixtures::picture(width, height, [](int x, int y) { return grey((x / 3 + y / 2) % 5 == 0 ? (x * 13 + y) % 200 : 255); });
}

QImage whiteOnBlack(int width, int height)
{
    QImage picture = blackOnWhite(width, height);
    picture.invertPixels();
    return picture;
}

} // namespace

class PngEncoderTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        quill::registerBundledFonts();
    }

    void opaquePicturesDecodeAsBefore_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<int>("type");
        QTest::newRow("black on white") << blackOnWhite(203, 97) << 0;
        QTest::newRow("white on black") << whiteOnBlack(203, 97) << 0;
        QTest::newRow("grey RGB32") << blackOnWhite(20, 9).convertToFormat(QImage::Format_RGB32) << 0;
        QTest::newRow("every grey, 1 x 256") << fixtures::picture(1, 256, [](int, int y) { return grey(y); }) << 0;
        QTest::newRow("1 x 1 grey") << fixtures::filled(1, 1, grey(7)) << 0;
        QTest::newRow("1 x 1 colour") << fixtures::filled(1, 1, 0xff010203u) << 2;
        QTest::newRow("colour noise") << noise(97, 61, 3, 0xff000000u) << 2;
        QTest::newRow("colour noise, ARGB32") << noise(64, 3, 4, 0xff000000u).convertToFormat(QImage::Format_ARGB32) << 2;
        QTest::newRow("RGB32") << fixtures::gradient(300, 2).convertToFormat(QImage::Format_RGB32) << 2;
        // One pixel whose blue alone differs from its red and green: colour, not grey.
        QImage oneBlue = blackOnWhite(40, 30);
        oneBlue.setPixel(39, 29, 0xfffefefdu);
        QTest::newRow("grey but one pixel") << oneBlue << 2;
        QImage oneRed = blackOnWhite(40, 30);
        oneRed.setPixel(0, 0, 0xff010000u);
        QTest::newRow("grey but the first pixel") << oneRed << 2;
    }

    void opaquePicturesDecodeAsBefore()
    {
        QFETCH(QImage, picture);
        QFETCH(int, type);
        const QByteArray png = quill::encodePng(picture);
        QCOMPARE(colourType(png), type);
        QCOMPARE(chunkTypes(png), chunkTypes(qtPng(picture)));
        QVERIFY(chunkTypes(png).contains("pHYs"));
        const QImage read = decoded(png);
        QVERIFY(!read.isNull());
        QCOMPARE(argb(read), argb(picture));
        const QImage before = decoded(qtPng(picture));
        QCOMPARE(argb(read), argb(before));
        QCOMPARE(read.dotsPerMeterX(), before.dotsPerMeterX());
        QCOMPARE(read.dotsPerMeterY(), before.dotsPerMeterY());
    }

    // The density Qt's writer states, also an odd or a one-sided one.
    void densityAsQtStatesIt_data()
    {
        QTest::addColumn<int>("perMetreX");
        QTest::addColumn<int>("perMetreY");
        QTest::newRow("300 dpi") << 11811 << 11811;
        QTest::newRow("unequal") << 1 << 65537;
        QTest::newRow("one axis") << 0 << 4000;
    }

    void densityAsQtStatesIt()
    {
        QFETCH(int, perMetreX);
        QFETCH(int, perMetreY);
        QImage picture = blackOnWhite(20, 10);
        picture.setDotsPerMeterX(perMetreX);
        picture.setDotsPerMeterY(perMetreY);
        const QImage read = decoded(quill::encodePng(picture));
        const QImage before = decoded(qtPng(picture));
        QCOMPARE(read.dotsPerMeterX(), before.dotsPerMeterX());
        QCOMPARE(read.dotsPerMeterY(), before.dotsPerMeterY());
        QCOMPARE(argb(read), argb(picture));
    }

    // What the grey and RGB writer does not take stays Qt's writer's, byte for byte.
    void othersAreQtsBytes_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::newRow("translucent") << noise(30, 20, 5, 0u);
        QImage oneTranslucent = blackOnWhite(30, 20);
        oneTranslucent.setPixel(29, 19, 0x80404040u);
        QTest::newRow("one translucent pixel") << oneTranslucent;
        QTest::newRow("grey 8") << blackOnWhite(30, 20).convertToFormat(QImage::Format_Grayscale8);
        QImage withText = blackOnWhite(30, 20);
        withText.setText(QStringLiteral("Title"), QStringLiteral("art"));
        QTest::newRow("with text") << withText;
        QImage withOffset = blackOnWhite(30, 20);
        withOffset.setOffset(QPoint(3, 4));
        QTest::newRow("with an offset") << withOffset;
    }

    void othersAreQtsBytes()
    {
        QFETCH(QImage, picture);
        const QByteArray expected = qtPng(picture);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(quill::encodePng(picture), expected);
    }

    void nullPictureFails()
    {
        QVERIFY_THROWS_EXCEPTION(quill::Error, quill::encodePng(QImage()));
    }

    // The sample photo's pictures, as the README gives their sizes.
    void sampleSizes()
    {
        const QString photo = QStringLiteral(QUILLMARK_SOURCE_DIR "/resources/photos/astronaut.png");
        const struct {
            QStringList arguments;
            qint64 most;
        } cases[] = {{{}, 600'000}, {{"--model", "colour"}, 6'000'000}};
        for (const auto& sample : cases) {
            const QString art = path("sample.png");
            QFile::remove(art);
            const Run run = runProgram(QStringLiteral(QUILLMARK_CONVERTER), dir_.path(), sample.arguments + QStringList{"-o", art, photo});
            COMPARE_EXIT(run, 0);
            const qint64 size = QFileInfo(art).size();
            QVERIFY2(size > 0 && size < sample.most, qPrintable(QString::number(size)));
        }
    }

    // Every picture the converter writes as PNG decodes to the picture drawn here from the same
    // grid, in the colour type its pixels need.
    void converterPictures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("type");
        QTest::newRow("text model") << QStringList{} << 0;
        QTest::newRow("text model, JPEG photo") << QStringList{"jpeg"} << 0;
        QTest::newRow("colour model, JPEG photo") << QStringList{"jpeg", "--model", "colour"} << 2;
        QTest::newRow("white on black") << QStringList{"--invert"} << 0;
        QTest::newRow("own ramp and light") << QStringList{"--ramp", "@%#*+=-:. ", "--light", "20"} << 0;
        QTest::newRow("coloured characters") << QStringList{"--colour"} << 2;
        QTest::newRow("colour model") << QStringList{"--model", "colour"} << 2;
        QTest::newRow("scale 2") << QStringList{"--scale", "2"} << 0;
        QTest::newRow("colour model, scale 2") << QStringList{"--model", "colour", "--scale", "2"} << 2;
        QTest::newRow("300 dpi") << QStringList{"--dpi", "300"} << 0;
    }

    void converterPictures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, type);
        const bool jpeg = arguments.removeAll(QStringLiteral("jpeg")) > 0;
        const QString photo = path(jpeg ? "photo.jpg" : "photo.png");
        if (!QFile::exists(photo)) // the JPEG large enough to be decoded at a reduced scale
            QVERIFY(fixtures::gradient(jpeg ? 1500 : 150, jpeg ? 900 : 90).save(photo));
        const QString art = path(QStringLiteral("art-%1.png").arg(QTest::currentDataTag()).replace(u' ', u'-'));
        QFile::remove(art);
        const Run run = runProgram(QStringLiteral(QUILLMARK_CONVERTER), dir_.path(), arguments + QStringList{"-o", art, photo});
        COMPARE_EXIT(run, 0);
        QCOMPARE(run.err, QByteArray());
        const QByteArray png = readAll(art);
        QCOMPARE(colourType(png), type);

        quill::ConversionOptions options;
        options.outputs = {quill::OutputKind::Png};
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            const QString& option = arguments[i];
            if (option == "--invert")
                options.invert = true, options.light = 0; // no light added with it, unless --light says so
            else if (option == "--colour")
                options.colourCells = true;
            else if (option == "--model")
                options.model = quill::Model::Colour, ++i;
            else if (option == "--scale")
                options.scale = arguments[++i].toInt();
            else if (option == "--ramp")
                options.ramp = arguments[++i].toLatin1();
            else if (option == "--light")
                options.light = arguments[++i].toInt();
            else if (option == "--dpi")
                options.dotsPerInch = arguments[++i].toInt();
        }
        const QImage drawn = quill::drawScaledGrid(quill::convertToGrid(photo, options), options.scale);
        const QImage read = decoded(png);
        QCOMPARE(read.size(), drawn.size());
        QCOMPARE(fixtures::differingPixels(read, drawn), 0);
        if (options.dotsPerInch > 0)
            QCOMPARE(read.dotsPerMeterX(), 11811);
    }
};

QTEST_MAIN(PngEncoderTest)
#include "test_png_encoder.moc"
