// The text model's faithful cells: luminance, the ink-ordered ramp, diffusion, shape and kept
// proportions. Every ink here is measured by the test itself (ArtFidelity: QPainter::drawText and
// its own linear light), never taken from the engine.
#include "ArtFidelity.h"
#include "ArtGrid.h"
#include "CharacterRamp.h"
#include "FaithfulArt.h"
#include "Fonts.h"
#include "GridDrawing.h"
#include "PixelBridge.h"
#include "ProgramRuns.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace quill;

namespace {

constexpr CellMetrics kCells{6, 7}; // the text model's cells

fidelity::Layout ownLayout(bool lightOnDark)
{
    return {drawingFont(), QSizeF(6, 7), QSizeF(10, 10), lightOnDark};
}

QImage greyPhoto(int width, int height, const std::function<int(int x, int y)>& grey)
{
    QImage photo(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int v = grey(x, y);
            photo.setPixel(x, y, qRgb(v, v, v));
        }
    return photo;
}

// The mean ink (linear light) of the picture's columns [left, right), rows [top, bottom).
double inkIn(const QImage& picture, int left, int right, int top, int bottom, bool lightOnDark)
{
    const fidelity::Light light = fidelity::drawingLight(picture, 1.0, lightOnDark);
    double sum = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            sum += lightOnDark ? light.at(x, y) : 1.0 - light.at(x, y);
    return sum / double((right - left) * (bottom - top));
}

TextOnlyOptions textOptions(Channel channel, bool lightOnDark)
{
    TextOnlyOptions options;
    options.channel = channel;
    options.lightOnDark = lightOnDark;
    if (lightOnDark)
        std::reverse(options.ramp.begin(), options.ramp.end());
    return options;
}

ArtGrid grid(const QImage& photo, QSize size, const TextOnlyOptions& options, const FaithfulChoice& choice)
{
    const QImage opaque = asPremultiplied(photo);
    return composeFaithfulGrid(viewOf(opaque), size, options, choice, kCells);
}

FaithfulChoice inkRampOnly()
{
    FaithfulChoice choice;
    choice.inkRamp = true;
    return choice;
}

FaithfulChoice everything()
{
    FaithfulChoice choice;
    choice.inkRamp = true;
    choice.cells.diffusion = true;
    choice.cells.shape = true;
    return choice;
}

QList<QByteArray> rowsOf(const ArtGrid& art)
{
    QList<QByteArray> rows;
    for (int row = 0; row < art.rows(); ++row)
        rows.append(art.characters.mid(art.index(row, 0), art.columns()));
    return rows;
}

// The test's own art for a photo: each cell the character of `characters` whose page ink
// (QPainter, linear light) is nearest to the photo's ink under the cell, no diffusion, no shape.
QList<QByteArray> nearestInkArt(const QImage& photo, int columns, int rows, const QByteArray& characters,
                                const fidelity::Layout& layout)
{
    const double densest = fidelity::densestInk(characters, layout);
    QList<QPair<char, double>> inks;
    for (const char c : characters)
        inks.append({c, fidelity::pageInk(c, layout) / densest});
    const fidelity::Light light = fidelity::photoLight(photo, columns, rows);
    QList<QByteArray> art;
    for (int y = 0; y < rows; ++y) {
        QByteArray row;
        for (int x = 0; x < columns; ++x) {
            const double wanted = layout.lightOnDark ? light.at(x, y) : 1.0 - light.at(x, y);
            char best = ' ';
            double distance = 2;
            for (const auto& [c, ink] : inks)
                if (std::abs(ink - wanted) < distance) {
                    distance = std::abs(ink - wanted);
                    best = c;
                }
            row.append(best);
        }
        art.append(row);
    }
    return art;
}

QByteArray rampCharacters()
{
    QByteArray characters;
    for (int v = 0; v < 256; ++v)
        if (!characters.contains(CharacterRamp(quint8(v))))
            characters.append(CharacterRamp(quint8(v)));
    return characters;
}

} // namespace

class FaithfulTest : public QObject {
    Q_OBJECT

private slots:
    void lumaOfPureColours_data()
    {
        QTest::addColumn<quint32>("pixel");
        QTest::addColumn<int>("luma");
        // Rec. 709 weights in linear light, encoded back to sRGB by hand
        QTest::newRow("red") << 0xFFFF0000u << 127;   // 0.2126
        QTest::newRow("green") << 0xFF00FF00u << 220; // 0.7152
        QTest::newRow("blue") << 0xFF0000FFu << 76;   // 0.0722
        QTest::newRow("white") << 0xFFFFFFFFu << 255;
        QTest::newRow("black") << 0xFF000000u << 0;
    }
    void lumaOfPureColours()
    {
        QFETCH(quint32, pixel);
        QFETCH(int, luma);
        QCOMPARE(int(channelValue(pixel, Channel::Luma)), luma);
    }

    void lumaOfGreyIsTheGrey()
    {
        for (int v = 0; v < 256; ++v)
            QCOMPARE(int(channelValue(0xFF000000u | quint32(v) << 16 | quint32(v) << 8 | quint32(v), Channel::Luma)), v);
    }

    // Grey 10 and grey 92 lit by 50: the model's ramp gives 'v' and 'g', and the darker half
    // comes out lighter; by ink, the darker half has the more ink.
    void twoGreysDarkerHalfHasMoreInk()
    {
        const QImage photo = greyPhoto(40, 12, [](int x, int) { return x < 20 ? 10 + 50 : 92 + 50; });
        const ArtGrid art = grid(photo, {40, 12}, textOptions(Channel::Red, false), inkRampOnly());
        const QImage picture = drawGrid(art);
        // each half without the cells at the seam and the edges (the logo's key pixels are grey
        // 230 and 128 on white in the model's own logo; both halves start below its rows)
        const int bottom = 12 * 7;
        const double darkHalf = inkIn(picture, 6 * 2, 6 * 18, 7 * 2, bottom - 7, false);
        const double lightHalf = inkIn(picture, 6 * 22, 6 * 38, 7 * 2, bottom - 7, false);
        QVERIFY2(darkHalf > lightHalf, qPrintable(QStringLiteral("%1 <= %2").arg(darkHalf).arg(lightHalf)));
    }

    void gradientInkIsMonotonic_data()
    {
        QTest::addColumn<bool>("lightOnDark");
        QTest::newRow("black on white") << false;
        QTest::newRow("white on black") << true;
    }
    void gradientInkIsMonotonic()
    {
        QFETCH(bool, lightOnDark);
        const QImage photo = greyPhoto(256, 2, [](int x, int) { return x; });
        const ArtGrid art = grid(photo, {256, 2}, textOptions(Channel::Red, lightOnDark), inkRampOnly());
        const fidelity::Layout layout = ownLayout(lightOnDark);
        double previous = lightOnDark ? -1 : 2;
        for (int column = 0; column < 256; ++column) {
            const double ink = fidelity::pageInk(art.character(0, column), layout);
            // darker values more ink on white; lighter values more light on black
            const bool inOrder = lightOnDark ? ink >= previous - 1e-9 : ink <= previous + 1e-9;
            QVERIFY2(inOrder, qPrintable(QStringLiteral("value %1: '%2' has ink %3 after %4")
                                             .arg(column).arg(QChar(art.character(0, column))).arg(ink).arg(previous)));
            previous = ink;
        }
        // and it spans the ramp: '@'-like ink at one end, none at the other
        QCOMPARE(art.character(0, lightOnDark ? 0 : 255), ' ');
    }

    void keptProportionsThinRows_data()
    {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QSize>("cells");
        QTest::newRow("512 square") << QSize(512, 512) << false << QSize(333, 333);
        QTest::newRow("512 square kept") << QSize(512, 512) << true << QSize(333, 285); // 333 x 6/7
        QTest::newRow("small kept") << QSize(100, 50) << true << QSize(100, 43);         // 42.86
        QTest::newRow("portrait kept") << QSize(100, 400) << true << QSize(83, 285);
        QTest::newRow("one row kept") << QSize(100, 1) << true << QSize(100, 1);
    }
    void keptProportionsThinRows()
    {
        QFETCH(QSize, photo);
        QFETCH(bool, keep);
        QFETCH(QSize, cells);
        QCOMPARE(artGridSize(photo, 333, keep, kCells), cells);
    }

    void faithfulGridIsDrawnAtItsSize()
    {
        const QImage photo = greyPhoto(30, 20, [](int x, int y) { return (x * 8 + y * 5) % 256; });
        const ArtGrid art = grid(photo, {30, 17}, textOptions(Channel::Luma, false), everything());
        QVERIFY(art.hasCells());
        QCOMPARE(art.rows(), 17);
        QCOMPARE(art.columns(), 30);
        QCOMPARE(drawGrid(art).size(), QSize(180, 119));
        QCOMPARE(art.textRows().size(), 17 * 32);
    }

    // The converter's --faithful: the photo's proportions in every output, the rows and the picture.
    void converterKeepsProportions()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString photo = dir.filePath(QStringLiteral("p.png"));
        QVERIFY(greyPhoto(120, 60, [](int x, int y) { return (x * 2 + y) % 256; }).save(photo));
        const Run run = runProgram(QStringLiteral(QUILLMARK_CONVERTER), dir.path(),
                                   {"--faithful", "--txt", "-", "-o", "art.png", photo});
        COMPARE_EXIT(run, 0);
        const QList<QByteArray> rows = run.out.split('\n');
        QCOMPARE(rows.size(), 51 + 1); // round(60 x 6 / 7) rows, each ended by CR LF
        QCOMPARE(rows.first().size(), 120 + 1);
        QCOMPARE(QImage(dir.filePath(QStringLiteral("art.png"))).size(), QSize(120 * 6, 51 * 7));
    }

    // Against the test's own nearest-ink art of the same characters on the same grid, scored by
    // the test's own measure: over these photos the faithful cells must look more like them, in
    // tone and in structure. (One photo alone may lose on structure: the disc's flat inside gets
    // a texture from the diffusion that nearest ink, one character throughout, does not have.)
    void faithfulBeatsNearestInk()
    {
        const QImage radial = greyPhoto(96, 80, [](int x, int y) {
            return std::clamp(int(255 - std::hypot(x - 48, y - 40) * 5), 0, 255);
        });
        const QImage bars = greyPhoto(96, 80, [](int x, int y) { return ((x / 5 + y / 9) % 2) ? 40 : 220; });
        const QImage gradient = greyPhoto(96, 80, [](int x, int y) { return (x * 255 / 95 + y) % 256; });
        const QImage disc = greyPhoto(96, 80, [](int x, int y) { return std::hypot(x - 30, y - 44) < 22 ? 25 : 200; });
        const struct {
            const char* name;
            const QImage& photo;
            bool lightOnDark;
        } photos[] = {
            {"radial", radial, false}, {"bars", bars, false},           {"gradient", gradient, false},
            {"disc", disc, false},     {"radial on black", radial, true}, {"disc on black", disc, true},
        };
        const QSize cells(48, 34);
        const QByteArray characters = rampCharacters();
        fidelity::Scores faithfulSum, floorSum;
        for (const auto& [name, photo, lightOnDark] : photos) {
            const fidelity::Layout layout = ownLayout(lightOnDark);
            const double densest = fidelity::densestInk(characters, layout);
            const QList<QByteArray> reference = nearestInkArt(photo, cells.width(), cells.height(), characters, layout);
            const fidelity::Scores floor = fidelity::scoresOf(fidelity::drawRows(reference, layout), photo,
                                                              cells.width(), cells.height(), layout, densest);
            const ArtGrid art = grid(photo, cells, textOptions(Channel::Luma, lightOnDark), everything());
            const fidelity::Scores faithful = fidelity::scoresOf(fidelity::drawRows(rowsOf(art), layout), photo,
                                                                 cells.width(), cells.height(), layout, densest);
            qInfo("%s: faithful %.3f / %.3f, nearest ink %.3f / %.3f", name, faithful.tone, faithful.structure,
                  floor.tone, floor.structure);
            faithfulSum.tone += faithful.tone;
            faithfulSum.structure += faithful.structure;
            floorSum.tone += floor.tone;
            floorSum.structure += floor.structure;
            QVERIFY2(faithful.tone > 0.9, name);
        }
        QVERIFY2(faithfulSum.tone > floorSum.tone, qPrintable(QStringLiteral("%1 <= %2").arg(faithfulSum.tone).arg(floorSum.tone)));
        QVERIFY2(faithfulSum.structure > floorSum.structure,
                 qPrintable(QStringLiteral("%1 <= %2").arg(faithfulSum.structure).arg(floorSum.structure)));
    }
};

QTEST_MAIN(FaithfulTest)
#include "test_faithful.moc"
