#include "Fixtures.h"
#include "LightPass.h"
#include "LightTables.h"

#include <QTest>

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
};

QTEST_APPLESS_MAIN(LightTest)
#include "test_light.moc"
