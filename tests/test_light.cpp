#include "Fixtures.h"
#include "LightPass.h"
#include "LightTables.h"
#include "PixelBridge.h"

#include <QTest>

#include <algorithm>

using namespace quill;

class LightTest : public QObject {
    Q_OBJECT

private slots:
    void pixels_data()
    {
        QTest::addColumn<quint32>("source");
        QTest::addColumn<int>("offset");
        QTest::addColumn<quint32>("lit");
        for (const light_tables::LitPixel& row : light_tables::kLitPixels)
            QTest::newRow(row.name) << row.source << row.offset << row.lit;
    }

    void pixels()
    {
        QFETCH(quint32, source);
        QFETCH(int, offset);
        QFETCH(quint32, lit);
        // Widths that exercise both the four-pixel steps and the pixels left over.
        for (int width : {1, 3, 4, 5, 9}) {
            QImage result;
            ApplyLight(fixtures::filled(width, 2, source), result, offset);
            QImage inPlace = fixtures::filled(width, 2, source);
            lightInPlace(inPlace, offset);
            for (const QImage& picture : {result, inPlace}) {
                QCOMPARE(picture.size(), QSize(width, 2));
                for (int x = 0; x < width; ++x)
                    QCOMPARE(fixtures::pixelAt(picture, x, 1), lit);
            }
        }
    }

    // In place means no copy, except of a picture someone else still holds.
    void lightsInPlaceWithoutTouchingSharedCopies()
    {
        QImage picture = fixtures::gradient(64, 48).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const uchar* buffer = picture.constBits();
        lightInPlace(picture, 0);
        QCOMPARE(picture.constBits(), buffer);

        const QImage kept = picture;
        lightInPlace(picture, 70);
        QCOMPARE(qRed(fixtures::pixelAt(picture, 0, 0)), std::min(255, qRed(fixtures::pixelAt(kept, 0, 0)) + 70));
        QVERIFY(kept.constBits() != picture.constBits());
    }

    void reusesTheBufferOfTheSameSize()
    {
        const QImage source = fixtures::gradient(64, 48);
        QImage lit;
        ApplyLight(source, lit, 10);
        const uchar* buffer = lit.constBits();
        ApplyLight(source, lit, 70);
        QCOMPARE(lit.constBits(), buffer);
        QCOMPARE(qRed(fixtures::pixelAt(lit, 0, 0)), std::min(255, qRed(fixtures::pixelAt(source, 0, 0)) + 70));
        // Light never builds up: the pass always starts from the source.
        ApplyLight(source, lit, 0);
        QCOMPARE(fixtures::pixelAt(lit, 5, 5), fixtures::pixelAt(source, 5, 5));
    }

    void takesNewSizes()
    {
        QImage lit;
        ApplyLight(fixtures::gradient(10, 10), lit, 5);
        ApplyLight(fixtures::gradient(7, 3), lit, 5);
        QCOMPARE(lit.size(), QSize(7, 3));
        ApplyLight(QImage(), lit, 5);
        QVERIFY(lit.isNull() || lit.size().isEmpty());
    }

    void offsetFromTrackValue_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("offset");
        for (const light_tables::TrackValue& row : light_tables::kTrackValues)
            QTest::newRow(row.name) << row.value << row.offset;
        QTest::newRow("a track bar's float value") << double(37.96f) << 37;
    }

    void offsetFromTrackValue()
    {
        QFETCH(double, value);
        QFETCH(int, offset);
        QCOMPARE(lightOffsetFromTrackValue(value), offset);
    }

    // Lighting each row as the reduction reads it gives, to the bit, what lighting the whole photo
    // and then reducing it gives: photos that are reduced (both ways, on bands of the pool), one
    // that fits, and one so thin that its short side does not shrink. Noise with transparent and
    // near-white pixels, so that both the clamp and the alpha matter.
    void litReductionRowByRow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("offset");
        QTest::newRow("landscape 1200 x 700, light 50") << QSize(1200, 700) << 50;
        QTest::newRow("portrait 500 x 900, light 100") << QSize(500, 900) << 100;
        QTest::newRow("fits: 300 x 200, light 37") << QSize(300, 200) << 37;
        QTest::newRow("thin: 2000 x 1, light 20") << QSize(2000, 1) << 20;
        QTest::newRow("light 0") << QSize(700, 701) << 0;
    }

    void litReductionRowByRow()
    {
        QFETCH(QSize, size);
        QFETCH(int, offset);
        QImage photo(size, QImage::Format_ARGB32_Premultiplied);
        quint32 seed = 12345;
        for (int y = 0; y < size.height(); ++y) {
            auto* row = reinterpret_cast<quint32*>(photo.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                const quint32 alpha = (seed >> 24) < 32 ? 0 : (seed >> 24) | 0x80;
                const auto channel = [&](int shift) { return ((seed >> shift) & 0xff) * alpha / 255; };
                row[x] = alpha << 24 | channel(0) << 16 | channel(8) << 8 | channel(16);
            }
        }
        QImage lit;
        ApplyLight(photo, lit, offset);
        const WorkPicture whole = reduceToFit(viewOf(lit));
        const WorkPicture rows = litReducedToFit(photo, offset);
        QCOMPARE(rows.landscape, whole.landscape);
        QCOMPARE(rows.band, whole.band);
        QCOMPARE(rows.picture.size(), whole.picture.size());
        for (int y = 0; y < whole.picture.height(); ++y)
            QVERIFY2(std::equal(whole.picture.row(y), whole.picture.row(y) + whole.picture.width(), rows.picture.row(y)),
                     qPrintable(QStringLiteral("row %1 differs").arg(y)));
    }
};

QTEST_APPLESS_MAIN(LightTest)
#include "test_light.moc"
