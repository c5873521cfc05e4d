#include "AreaScaling.h"
#include "Fixtures.h"
#include "GridPlan.h"
#include "PixelBridge.h"

#include <QTest>

using namespace quill;

namespace {

WorkPicture reduced(const QImage& photo, int limit = kSizeLimit, QSize fullSize = {})
{
    const QImage pixels = asPremultiplied(photo);
    return reduceToFit(viewOf(pixels), limit, fullSize);
}

quint32 pixelAt(const PixelImage& picture, int x, int y)
{
    return picture.row(y)[x];
}

// The first non-empty row of column 0 (landscape) or column of row 0 (portrait): where the
// content of an opaque photo starts after the reduction.
int firstNonEmptyOnEdge(const WorkPicture& work)
{
    const PixelImage& picture = work.picture;
    const int length = work.landscape ? picture.height() : picture.width();
    for (int i = 0; i < length; ++i) {
        const quint32 pixel = work.landscape ? pixelAt(picture, 0, i) : pixelAt(picture, i, 0);
        if (pixel != 0)
            return i;
    }
    return -1;
}

} // namespace

class GridTest : public QObject {
    Q_OBJECT

private slots:
    void plan_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("workSide"); // both sides of a reduced picture; 0 = not reduced
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("columnCount");

        QTest::newRow("333x100 fits") << 333 << 100 << 0xff808080u << true << 0 << 0 << 100 << 333;
        QTest::newRow("334x100 reduced, bands above and below")
            << 334 << 100 << 0xff808080u << true << 333 << 117 << 99 << 333;
        QTest::newRow("100x400 portrait, bands left and right")
            << 100 << 400 << 0xff808080u << false << 333 << 125 << 333 << 83;
        QTest::newRow("300x300 square is landscape") << 300 << 300 << 0xff808080u << true << 0 << 0 << 300 << 300;
        QTest::newRow("1000x1000 no bands") << 1000 << 1000 << 0xff808080u << true << 333 << 0 << 333 << 333;
        QTest::newRow("opaque black is content") << 334 << 100 << 0xff000000u << true << 333 << 117 << 99 << 333;
        QTest::newRow("5000x1 strip keeps one row") << 5000 << 1 << 0xff808080u << true << 333 << 166 << 1 << 333;
        QTest::newRow("1x5000 strip keeps one column") << 1 << 5000 << 0xff808080u << false << 333 << 166 << 333 << 1;
    }

    void plan()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(quint32, colour);
        QFETCH(bool, landscape);
        QFETCH(int, workSide);
        QFETCH(int, margin);
        QFETCH(int, rowCount);
        QFETCH(int, columnCount);

        const WorkPicture work = reduced(fixtures::filled(width, height, colour));
        const GridPlan plan = planGrid(work, CellMetrics{6, 7});
        QCOMPARE(plan.landscape, landscape);
        QCOMPARE(plan.workWidth, workSide ? workSide : width);
        QCOMPARE(plan.workHeight, workSide ? workSide : height);
        QCOMPARE(plan.margin, margin);
        QCOMPARE(plan.rowCount, rowCount);
        QCOMPARE(plan.columnCount, columnCount);
        QCOMPARE(plan.firstRow, landscape ? margin : 0);
        QCOMPARE(plan.firstColumn, landscape ? 0 : margin);
        QCOMPARE(plan.canvasWidth, columnCount * 6);
        QCOMPARE(plan.canvasHeight, rowCount * 7);

        // For opaque photos the margin is where the content starts on the edge, and every
        // planned pixel is content while everything outside the plan is an empty band.
        QCOMPARE(firstNonEmptyOnEdge(work), margin);
        for (int y = 0; y < plan.workHeight; ++y) {
            for (int x = 0; x < plan.workWidth; ++x) {
                const bool planned = y >= plan.firstRow && y < plan.firstRow + plan.rowCount && x >= plan.firstColumn
                                     && x < plan.firstColumn + plan.columnCount;
                const quint32 pixel = pixelAt(work.picture, x, y);
                if (planned != (pixel != 0))
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3 but %4 planned")
                                         .arg(x).arg(y).arg(pixel, 8, 16).arg(planned ? "" : "not")));
            }
        }
    }

    // A photo with transparent edges keeps all its pixels: the margin comes from the bands the
    // reduction added, not from what column 0 happens to hold.
    void transparentEdgesKeepTheirContent_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("columnCount");
        QTest::newRow("fits") << 40 << 20 << 20 << 40;
        QTest::newRow("reduced landscape") << 666 << 200 << 101 << 333;
        QTest::newRow("reduced portrait") << 200 << 666 << 333 << 101;
    }

    void transparentEdgesKeepTheirContent()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, rowCount);
        QFETCH(int, columnCount);
        // Column 0, row 0 and the top-left corner block are fully transparent.
        const QImage photo = fixtures::picture(width, height, [](int x, int y) {
            return (x == 0 || y == 0 || (x < 10 && y < 10)) ? 0u : 0xff336699u;
        });
        const GridPlan plan = planGrid(reduced(photo), CellMetrics{5, 7});
        QCOMPARE(plan.rowCount, rowCount);
        QCOMPARE(plan.columnCount, columnCount);
    }

    // A photo decoded at a reduced scale is planned as the photo in full: a 666 x 500 JPEG decoded
    // at half scale is 333 x 250, which fits, yet its grid is the full photo's 333 x 251.
    void aReducedDecodeIsPlannedOnTheFullSize_data()
    {
        QTest::addColumn<QSize>("decoded");
        QTest::addColumn<QSize>("full");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("columnCount");
        QTest::newRow("landscape at half scale") << QSize(333, 250) << QSize(666, 500) << 41 << 251 << 333;
        QTest::newRow("portrait at a quarter") << QSize(250, 375) << QSize(1000, 1500) << 55 << 333 << 223;
    }

    void aReducedDecodeIsPlannedOnTheFullSize()
    {
        QFETCH(QSize, decoded);
        QFETCH(QSize, full);
        const GridPlan plan = planGrid(reduced(fixtures::filled(decoded.width(), decoded.height(), 0xff808080u),
                                                   kSizeLimit, full),
                                       CellMetrics{6, 7});
        QTEST(plan.margin, "margin");
        QTEST(plan.rowCount, "rowCount");
        QTEST(plan.columnCount, "columnCount");
        const GridPlan inFull = planGrid(reduced(fixtures::filled(full.width(), full.height(), 0xff808080u)),
                                         CellMetrics{6, 7});
        QCOMPARE(plan.rowCount, inFull.rowCount);
        QCOMPARE(plan.columnCount, inFull.columnCount);
        QCOMPARE(plan.margin, inFull.margin);
    }

    void emptyPictureHasAnEmptyPlan()
    {
        const GridPlan plan = planGrid(reduced(QImage()), CellMetrics{5, 7});
        QVERIFY(plan.isEmpty());
        QCOMPARE(plan.canvasWidth, 0);
        QCOMPARE(plan.canvasHeight, 0);
    }

    // The reduction is QImage's smooth scaling to the bit, so that photos reduce as they always did:
    // every way an axis can go (shrink, keep, grow), translucent pixels, and a picture large
    // enough to be scaled in bands on several threads.
    void areaScalingIsQtSmoothScaling_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::newRow("both shrink, as a reduced decode") << QSize(960, 600) << QSize(333, 208);
        QTest::newRow("both shrink, in bands") << QSize(1800, 1300) << QSize(333, 241);
        QTest::newRow("both shrink, small odd") << QSize(7, 5) << QSize(3, 2);
        QTest::newRow("across shrinks, down keeps") << QSize(500, 200) << QSize(333, 200);
        QTest::newRow("across shrinks, down grows") << QSize(1000, 3) << QSize(333, 5);
        QTest::newRow("across grows, down shrinks") << QSize(3, 1000) << QSize(5, 333);
        QTest::newRow("across keeps, down grows") << QSize(333, 250) << QSize(333, 251);
        QTest::newRow("both grow") << QSize(40, 30) << QSize(333, 251);
    }

    void areaScalingIsQtSmoothScaling()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        quint32 state = 12345;
        const QImage source = fixtures::picture(from.width(), from.height(), [&](int, int) {
            state = state * 1664525u + 1013904223u;
            const quint32 alpha = (state >> 24) | 0x0f;
            const auto channel = [&](int shift) { return ((state >> shift) & 0xff) * alpha / 255; };
            return alpha << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
        });
        const QImage expected = source.scaled(to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const PixelImage scaled = areaScaled(viewOf(source), to.width(), to.height());
        QCOMPARE(scaled.size(), to);
        for (int y = 0; y < to.height(); ++y)
            for (int x = 0; x < to.width(); ++x)
                if (pixelAt(scaled, x, y) != fixtures::pixelAt(expected, x, y))
                    QFAIL(qPrintable(QStringLiteral("(%1, %2): %3, Qt %4").arg(x).arg(y)
                                         .arg(pixelAt(scaled, x, y), 8, 16).arg(fixtures::pixelAt(expected, x, y), 8, 16)));
    }

    void reductionAveragesArea()
    {
        // A fine checkerboard of black and white reduces to mid grey, not to aliased stripes.
        const QImage photo = fixtures::picture(999, 999, [](int x, int y) {
            return ((x + y) % 2) ? 0xffffffffu : 0xff000000u;
        });
        const WorkPicture work = reduced(photo);
        for (const QPoint point : {QPoint(10, 10), QPoint(166, 200), QPoint(320, 5)}) {
            const int red = qRed(pixelAt(work.picture, point.x(), point.y()));
            QVERIFY2(red > 100 && red < 155, qPrintable(QString::number(red)));
        }
    }
};

QTEST_APPLESS_MAIN(GridTest)
#include "test_grid.moc"
