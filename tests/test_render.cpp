// The engine's pictures and cells against an oracle of the test's own: every cell's character
// drawn with QPainter::drawText at its box, with the cell size, row pitch, box, font, background
// and logo stamp written out here, never taken from the engine.
#include "ArtGrid.h"
#include "CharacterRamp.h"
#include "ColourTextRenderer.h"
#include "Fixtures.h"
#include "Fonts.h"
#include "GridDrawing.h"
#include "LogoStamp.h"
#include "PictureCodec.h"
#include "PixelBridge.h"
#include "RenderResources.h"
#include "TextOnlyRenderer.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QTest>

using namespace quill;

namespace {

// What a result picture must show, all given by the test.
struct Expected {
    // The test fills these fields in this order through brace lists, so moving a field shifts the
    // values of every such list.
    int columns = 0;
    int rows = 0;
    int cellWidth = 0;
    int rowPitch = 0;
    quint32 background = 0;
    int logoKey = 0;
    QImage logo;
    QByteArray characters;        // row by row; empty: no characters at all
    std::vector<quint32> colours; // one per cell, opaque
};

// Each photo pixel of these small pictures becomes one cell, so a picture measures columns x cell
// width by rows x row pitch: 60 x 20 pixels of the text-only model give 360 x 140.
constexpr int kTextCellWidth = 6, kTextRowPitch = 7;   // Roboto Bold 9 px: w 5.156, h 11.88
constexpr int kColourCellWidth = 5, kColourRowPitch = 7; // Roboto Bold 8 px: w 4.578, h 10.56
constexpr quint32 kWhite = 0xFFFFFFFF, kSlateGrey = 0xFF2F4F4F, kBlack = 0xFF000000;

// "Courier" is drawn from the bundled Liberation Mono Bold at pixel size 8, hinting off.
QFont oracleFont()
{
    // The static runs its lambda once, on the first call. The resources must be in place before
    // the ":/" path can be read. If the font does not load, the list of families is empty and
    // value(0) gives an empty name; fontsAreTheBundledOnes then fails, because the family found is
    // another one.
    static const QString family = [] {
        useRenderResources();
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/quillmark/fonts/LiberationMono-Bold.ttf"));
        return QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    QFont font(family);
    font.setPixelSize(8);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    // NoFontMerging keeps Qt from taking a glyph this font lacks out of some other installed font,
    // which would make the picture depend on the machine.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
    return font;
}

// The background, then every logo pixel whose red is the key copied as it is into the top-left
// corner, then one drawText per cell in a 10 x 10 box at (column x cell width, row x row pitch).
QImage oracle(const Expected& e)
{
    // With a premultiplied format the logo's pixel values can be copied into the scan lines as
    // they are, with no conversion in between.
    QImage picture(e.columns * e.cellWidth, e.rows * e.rowPitch, QImage::Format_ARGB32_Premultiplied);
    picture.fill(e.background);
    const QImage logo = e.logo.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The bounds are the logo's own size, 342 x 131, cut to the picture. The logo is read up to
    // these bounds, so a test must hand over one of at least the size the picture leaves visible.
    for (int y = 0; y < std::min(131, picture.height()); ++y) {
        for (int x = 0; x < std::min(342, picture.width()); ++x) {
            const quint32 pixel = fixtures::pixelAt(logo, x, y);
            if (int((pixel >> 16) & 0xFF) == e.logoKey)
                reinterpret_cast<quint32*>(picture.scanLine(y))[x] = pixel;
        }
    }
    // Without characters the picture ends as background and logo. The colours are not read on this
    // path, so a test may leave them empty.
    if (e.characters.isEmpty())
        return picture;
    // Text is painted after the logo, so glyphs lie over the stamp; in the other order the stamp
    // would cover them.
    QPainter painter(&picture);
    painter.setFont(oracleFont());
    for (int row = 0; row < e.rows; ++row) {
        for (int column = 0; column < e.columns; ++column) {
            const qsizetype i = qsizetype(row) * e.columns + column;
            // fromRgba takes a colour that is not premultiplied, while pixel values here are
            // premultiplied. The two agree for opaque colours alone, hence the rule that the
            // colours are opaque.
            painter.setPen(QColor::fromRgba(e.colours[size_t(i)]));
            // The box is larger than a cell, so neighbouring boxes overlap: with 6 x 7 cells, row
            // 1, column 2 has its box at (12, 7), reaching to (22, 17). The order of drawing, row
            // by row, is therefore part of the expected result. The uchar cast makes byte 0xC9 the
            // character U+00C9 rather than a negative number.
            painter.drawText(QRectF(column * e.cellWidth, row * e.rowPitch, 10, 10), Qt::AlignCenter | Qt::TextDontClip,
                             QString(QChar(uchar(e.characters[i]))));
        }
    }
    return picture;
}

// Multiplying by 0x010101 puts the value into red, green and blue alike, so 59 (0x3B) gives
// 0xFF3B3B3B. The value must lie in 0 to 255, or it carries into the next channel.
quint32 grey(int value)
{
    return 0xFF000000u | quint32(value) * 0x010101u;
}

// Twelve greys and their ramp characters, taken from the ramp's table by hand.
const int kGreys[12] = {0, 2, 59, 86, 88, 121, 128, 174, 200, 242, 243, 255};
// One character for each of the first eleven greys; the last of them, for 243, is a space. Index
// 11 would be the string's closing zero, so the grey 255 is handled in rampCharacterOf.
const char kRampCharacters[] = "@Rv0znl?>` ";
// A photo of those greys on the diagonals, wide and high enough for the whole logo.
QImage diagonalGreys(int width, int height)
{
    // Each row starts two greys further on than the one above: pixel (3, 5) has index 13 % 12 = 1,
    // the grey 2. rampCharacterOf repeats this formula, and the two must change together.
    return fixtures::picture(width, height, [](int x, int y) { return grey(kGreys[(x + 2 * y) % 12]); });
}

char rampCharacterOf(int x, int y)
{
    const int i = (x + 2 * y) % 12;
    // White gives a space like 243 does, but the table has no entry for it.
    return i == 11 ? ' ' : kRampCharacters[i];
}

// The colour model's running text, by its rule: the next character after every cell, except
// after a row's last cell unless that cell is a single space.
QByteArray runningText(const QByteArray& text, int rows, int columns)
{
    // The text must not be empty: it is indexed at once and its size is the divisor. The engine's
    // answer to an empty text is tested apart, in colourTextWalk.
    QByteArray cells;
    qsizetype next = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const char character = text[next];
            cells += character;
            // A row's last character is normally repeated at the start of the next row: ABCDEFG on
            // rows of 3 gives ABC, CDE, EFG, GAB. A space there is not repeated, so the next row
            // starts with the character after it.
            if (column < columns - 1 || character == ' ')
                next = (next + 1) % text.size();
        }
    }
    return cells;
}

// An opaque picture whose channels change at different rates, so that a swapped channel, row or
// column shows up. Pixel (1, 2) has red 3, green 22 and blue 42, which is 0xFF03162A.
QImage colourPhoto(int width, int height)
{
    return fixtures::picture(width, height, [](int x, int y) {
        return 0xFF000000u | quint32(x * 3 % 256) << 16 | quint32(y * 11 % 256) << 8 | quint32((x * y + 40) % 256);
    });
}

// Cuts the grid's flat characters into rows, so that a failed comparison concerns readable lines.
// A grid of no rows gives an empty list.
QList<QByteArray> rowsOf(const ArtGrid& grid)
{
    QList<QByteArray> rows;
    for (int row = 0; row < grid.rows(); ++row)
        rows += grid.characters.mid(grid.index(row, 0), grid.columns());
    return rows;
}

} // namespace

// Qt Test runs the private slots as test functions. A slot whose name ends in _data is not a test
// itself: it fills the table from which the slot of the same name is run, once per row.
class RenderTest : public QObject {
    Q_OBJECT

private slots:
    void fontsAreTheBundledOnes()
    {
        // QFontInfo tells which font was really matched, where QFont would only repeat the name
        // asked for. A silent fallback to a system font is caught here, before it shows up as
        // differing pixels elsewhere.
        QCOMPARE(QFontInfo(drawingFont()).family(), QStringLiteral("Liberation Mono"));
        QCOMPARE(QFontInfo(measuringFont(9)).family(), QStringLiteral("Roboto"));
        QCOMPARE(QFontInfo(oracleFont()).family(), QStringLiteral("Liberation Mono"));
    }

    void theModelsCellSizes()
    {
        const ArtGrid text = composeTextOnlyGrid(fixtures::filled(3, 2, kWhite));
        QCOMPARE(text.metrics.cellWidth, kTextCellWidth);
        QCOMPARE(text.metrics.rowPitch, kTextRowPitch);
        QCOMPARE(text.canvasSize(), QSize(3 * 6, 2 * 7));
        const ArtGrid colour = composeColourTextGrid(fixtures::filled(3, 2, kWhite), "A");
        QCOMPARE(colour.metrics.cellWidth, kColourCellWidth);
        QCOMPARE(colour.metrics.rowPitch, kColourRowPitch);
        QCOMPARE(colour.canvasSize(), QSize(3 * 5, 2 * 7));
    }

    // The picture of the text-only model, cell by cell as drawText draws it.
    void textOnlyPictureIsTheOracles_data()
    {
        QTest::addColumn<QSize>("photo");
        QTest::newRow("larger than the logo") << QSize(60, 20);   // 360 x 140
        QTest::newRow("smaller than the logo") << QSize(13, 5);   // 78 x 35
        // This one cell has index 0, the character '@'. It has to be a visible one, since the
        // test's last check demands that drawing characters changed the picture.
        QTest::newRow("one cell") << QSize(1, 1);
    }

    void textOnlyPictureIsTheOracles()
    {
        QFETCH(QSize, photo);
        // Characters and colours start empty and are filled below in row order, the order in which
        // the oracle indexes them.
        Expected e{photo.width(), photo.height(), kTextCellWidth, kTextRowPitch, kWhite, 230, textOnlyLogo(), {}, {}};
        for (int y = 0; y < photo.height(); ++y) {
            for (int x = 0; x < photo.width(); ++x) {
                e.characters += rampCharacterOf(x, y);
                e.colours.push_back(kBlack);
            }
        }
        const QImage expected = oracle(e);
        const TextOnlyArt art = renderTextOnly(diagonalGreys(photo.width(), photo.height()));
        QCOMPARE(art.outcome, RenderOutcome::Drawn);
        QCOMPARE(art.ArtBitmap.size(), expected.size());
        QCOMPARE(fixtures::differingPixels(art.ArtBitmap, expected), 0);
        e.characters.clear();
        // Guards against a comparison that passes because neither side drew text: with the
        // characters cleared, the oracle gives background and logo alone, and the art must differ
        // from that.
        QVERIFY(fixtures::differingPixels(art.ArtBitmap, oracle(e)) > 0); // characters were drawn
    }

    void colourTextPictureIsTheOracles_data()
    {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QByteArray>("text");
        // 70 x 20 cells make 350 x 140 pixels, just beyond the logo on both sides. The two bytes
        // above 127 test that characters are read as unsigned.
        QTest::newRow("larger than the logo") << QSize(70, 20) << QByteArray("QUILLMARK @#%&*W; (\xc9\xc0) 0123456789 ");
        // The first row of nine is "AB CD EF ", ending on a space, so the second starts with the
        // G. The second ends on F, which the third repeats.
        QTest::newRow("rows end on spaces") << QSize(9, 6) << QByteArray("AB CD EF G");
        QTest::newRow("one character") << QSize(7, 3) << QByteArray("M");
    }

    void colourTextPictureIsTheOracles()
    {
        QFETCH(QSize, photo);
        QFETCH(QByteArray, text);
        const QImage picture = colourPhoto(photo.width(), photo.height());
        Expected e{photo.width(), photo.height(), kColourCellWidth, kColourRowPitch, kSlateGrey, 128, colourTextLogo(),
                   runningText(text, photo.height(), photo.width()), {}};
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                e.colours.push_back(fixtures::pixelAt(picture, x, y));
        const ColourTextArt art = renderColourText(picture, text);
        QCOMPARE(art.outcome, RenderOutcome::Drawn);
        QCOMPARE(fixtures::differingPixels(art.ArtBitmap, oracle(e)), 0);
    }

    // A few pixels whose cells are written out: the characters row by row and every colour.
    void colourTextCellsOfAFewPixels()
    {
        const quint32 a = 0xFF102030, b = 0xFFFFFFFF, c = 0xFF800000, d = 0x80402010, z = 0xFF000000;
        const QImage photo = fixtures::picture(3, 3, [&](int x, int y) {
            // The table is written as the picture looks, so its row index is y and comes first.
            const quint32 pixels[3][3] = {{a, b, c}, {d, z, a}, {b, c, d}};
            return pixels[y][x];
        });
        const ArtGrid grid = composeColourTextGrid(photo, "AB C");
        QCOMPARE(grid.outcome, RenderOutcome::Drawn);
        // The space ending row 1 moves the text on; the B ending row 2 starts row 3 again.
        QCOMPARE(rowsOf(grid), (QList<QByteArray>{"AB ", "CAB", "B C"}));
        // The half-transparent d comes through with its alpha and its channels unchanged:
        // composing a grid does not blend, drawing it does.
        QCOMPARE(grid.colours, (std::vector<quint32>{a, b, c, d, z, a, b, c, d}));
        QCOMPARE(grid.background(), kSlateGrey);
        QCOMPARE(grid.logoKey(), 128);
        // The arguments are row, then column, while the point is x, then y: column 1 x 5 gives 5
        // and row 2 x 7 gives 14.
        QCOMPARE(grid.cellOrigin(2, 1), QPoint(5, 14));
        QCOMPARE(grid.canvasSize(), QSize(15, 21));
    }

    void textOnlyCellsOfAFewPixels()
    {
        const QImage photo = fixtures::picture(4, 2, [](int x, int y) {
            // Several values sit at the edge of a ramp step. Here 120 is still 'o', while kGreys
            // has 121 as 'n'; 87 is still '0', while 88 is 'z'; and 242 and 243 part the backquote
            // from the space.
            const int greys[2][4] = {{0, 2, 60, 87}, {120, 122, 242, 243}};
            return grey(greys[y][x]);
        });
        const ArtGrid grid = composeTextOnlyGrid(photo);
        QCOMPARE(rowsOf(grid), (QList<QByteArray>{"@Rv0", "on` "}));
        // The last row is ended by a line break as well, and a space at a row's end is kept.
        QCOMPARE(grid.textRows(), QByteArray("@Rv0\r\non` \r\n"));
        QCOMPARE(grid.colours, std::vector<quint32>(8, kBlack));
        QCOMPARE(grid.background(), kWhite);
        QCOMPARE(grid.logoKey(), 230);
        QCOMPARE(grid.cellOrigin(1, 3), QPoint(18, 7));
    }

    // A cell's colour is the pixel's premultiplied value, composited source-over with the glyph's
    // coverage: a transparent pixel leaves the background, a half-transparent one blends.
    void partlyTransparentColours()
    {
        const QImage photo = fixtures::picture(20, 4, [](int x, int) {
            return x < 10 ? 0x00000000u : 0x80804020u; // transparent, then half-transparent premultiplied
        });
        const ColourTextArt art = renderColourText(photo, "M");
        // Leaving out the characters gives the picture as it stands before any glyph is drawn, the
        // reference for each pixel below.
        const QImage under = oracle({20, 4, kColourCellWidth, kColourRowPitch, kSlateGrey, 128, colourTextLogo(), {}, {}});
        int blended = 0;
        for (int y = 0; y < art.ArtBitmap.height(); ++y) {
            for (int x = 0; x < art.ArtBitmap.width(); ++x) {
                const quint32 drawn = fixtures::pixelAt(art.ArtBitmap, x, y);
                const quint32 background = fixtures::pixelAt(under, x, y);
                // Cells 0 to 8 fill x from 0 to 44. Column 9 is transparent too, but it borders on
                // the first half-transparent box at x = 50, so its pixels go to the looser check.
                if (x < 9 * kColourCellWidth) { // boxes of transparent cells only
                    QCOMPARE(drawn, background);
                } else if (drawn != background) {
                    ++blended;
                    QCOMPARE(qAlpha(drawn), 255); // source-over onto an opaque background stays opaque
                    // Full coverage over the background's red of 47 gives 128 + 47 x 127 / 255,
                    // about 151, within the allowed 47 to 175. Partial coverage lies in between.
                    QVERIFY(qRed(drawn) >= qRed(background) && qRed(drawn) <= qRed(background) + 0x80);
                }
            }
        }
        // Without this count the loop would also pass if no glyph had been drawn at all.
        QVERIFY(blended > 50);
    }

    void colourTextWalk_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<QByteArray>>("rows");
        QTest::newRow("ABC on rows of 4") << QByteArray("ABC") << 4 << QList<QByteArray>{"ABCA", "ABCA", "ABCA"};
        QTest::newRow("A space B on rows of 2") << QByteArray("A B") << 2 << QList<QByteArray>{"A ", "BA", "A ", "BA"};
        QTest::newRow("AB space on rows of 3") << QByteArray("AB ") << 3 << QList<QByteArray>{"AB ", "AB ", "AB "};
        QTest::newRow("one character") << QByteArray("Q") << 3 << QList<QByteArray>{"QQQ", "QQQ"};
        // An empty text still gives a full grid, with a space in each cell, rather than no
        // content.
        QTest::newRow("empty text is blank") << QByteArray() << 2 << QList<QByteArray>{"  ", "  "};
        QTest::newRow("longer than a row runs on") << QByteArray("ABCDEFG") << 3
                                                   << QList<QByteArray>{"ABC", "CDE", "EFG", "GAB"};
    }

    void colourTextWalk()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, columns);
        QFETCH(QList<QByteArray>, rows);
        // The number of rows expected sets the photo's height, so a table row needs no height of
        // its own. The colour plays no part in the walk.
        const QImage photo = fixtures::filled(columns, int(rows.size()), 0xFF336699);
        QCOMPARE(rowsOf(composeColourTextGrid(photo, text)), rows);
    }

    void emptyTextDrawsBackgroundAndLogoOnly()
    {
        const ColourTextArt art = renderColourText(fixtures::gradient(60, 40), QByteArray());
        QCOMPARE(art.outcome, RenderOutcome::Drawn);
        const QImage expected = oracle({60, 40, kColourCellWidth, kColourRowPitch, kSlateGrey, 128, colourTextLogo(), {}, {}});
        QCOMPARE(fixtures::differingPixels(art.ArtBitmap, expected), 0);
        // The last pixel is at (299, 279), below the logo's 131 rows, so it must be plain
        // background.
        QCOMPARE(fixtures::pixelAt(art.ArtBitmap, art.ArtBitmap.width() - 1, art.ArtBitmap.height() - 1), kSlateGrey);
    }

    void textRows()
    {
        const TextOnlyArt art = renderTextOnly(fixtures::gradient(333, 100));
        // Each of the 100 rows has 333 characters and a two-byte line break, 335 in all. Splitting
        // at the line feed below leaves the carriage return on each line, hence 334 there.
        QCOMPARE(art.ArtText.size(), 100 * 335);
        const QList<QByteArray> lines = art.ArtText.split('\n');
        QCOMPARE(lines.size(), 101); // the last line is ended too
        QVERIFY(lines.last().isEmpty());
        for (qsizetype i = 0; i < 100; ++i) {
            QCOMPARE(lines[i].size(), 334);
            QVERIFY(lines[i].endsWith('\r'));
        }
        QCOMPARE(art.ArtBitmap.size(), QSize(333 * 6, 100 * 7));
    }

    void portraitTextRows()
    {
        const TextOnlyArt art = renderTextOnly(fixtures::filled(100, 400, 0xffffffffu));
        const QList<QByteArray> lines = art.ArtText.split('\n');
        // The photo's 400 rows are reduced to 333, and 100 columns x 333 / 400 gives 83. The 334th
        // line is the empty one after the last line break.
        QCOMPARE(lines.size(), 334);
        QCOMPARE(lines.first(), QByteArray(83, ' ') + '\r'); // white gives spaces, kept in the text
    }

    void channelChoice_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<char>("character");
        // The photo is pure red: its red channel reads 255, the ramp's blank end, while green and
        // blue read 0, the ramp's '@'.
        QTest::newRow("red") << int(Channel::Red) << ' ';
        QTest::newRow("blue") << int(Channel::Blue) << '@';
        QTest::newRow("green") << int(Channel::Green) << '@';
    }

    void channelChoice()
    {
        QFETCH(int, channel);
        QFETCH(char, character);
        const QByteArray rows = QByteArray(3, character) + "\r\n" + QByteArray(3, character) + "\r\n";
        // Composed alone, without measuring, and drawn: the same text.
        const QImage red = fixtures::filled(3, 2, 0xffff0000u);
        QCOMPARE(composeTextOnlyGrid(viewOf(red), {Channel(channel)}).textRows(), rows);
        QCOMPARE(renderTextOnly(fixtures::filled(3, 2, 0xffff0000u), {Channel(channel)}).ArtText, rows);
    }

    void nothingToDraw()
    {
        const TextOnlyArt textOnly = renderTextOnly(QImage());
        QCOMPARE(textOnly.outcome, RenderOutcome::NoContent);
        QVERIFY(textOnly.ArtBitmap.isNull());
        QVERIFY(textOnly.ArtText.isEmpty());
        QCOMPARE(composeTextOnlyGrid(QImage()).outcome, RenderOutcome::NoContent);
        QCOMPARE(composeTextOnlyGrid(QImage()).rows(), 0);
        QCOMPARE(renderColourText(QImage(), "X").outcome, RenderOutcome::NoContent);
        QVERIFY(drawGrid(composeColourTextGrid(QImage(), "X")).isNull());
        // Pixels, but bands that leave no row between them: nothing to draw either.
        WorkPicture banded;
        banded.picture = PixelImage::copyOf(viewOf(fixtures::filled(4, 4, kWhite)));
        // Four rows less a band of two at either end leave none.
        banded.band = 2;
        // The cell metrics are given here, so that the null picture below comes from the missing
        // rows and not from a grid that was never measured.
        const ArtGrid noRows = composeTextOnlyGrid(banded, {}, CellMetrics{5, 7});
        QCOMPARE(noRows.outcome, RenderOutcome::NoContent);
        QCOMPARE(noRows.rows(), 0);
        QVERIFY(drawGrid(noRows).isNull());
    }

    void anUnmeasuredGridIsNotDrawn()
    {
        const QImage white = fixtures::filled(3, 2, kWhite);
        // Composing from a view fills the cells but measures no font, unlike composing from a
        // QImage, which theModelsCellSizes shows to set the cell size. The outcome is Drawn all
        // the same, so a caller has to ask isMeasured before drawing.
        const ArtGrid grid = composeTextOnlyGrid(viewOf(white));
        QCOMPARE(grid.outcome, RenderOutcome::Drawn);
        QVERIFY(!grid.isMeasured());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, drawGrid(grid));
    }

    void logoStampClips_data()
    {
        QTest::addColumn<QSize>("art");
        QTest::newRow("smaller both ways") << QSize(3, 2);
        QTest::newRow("narrower") << QSize(2, 6);
        QTest::newRow("lower") << QSize(8, 1);
        QTest::newRow("larger") << QSize(8, 6);
    }

    void logoStampClips()
    {
        QFETCH(QSize, art);
        // Key pixels (red 230) are copied as they are, alpha included; all others leave the background.
        const quint32 key = 0xffe6e6e6u, edge = 0x80737373u, chance = 0xe6e6e6e6u;
        // Row by row the logo is: key, clear, clear, key; edge, edge, key, chance; clear, key,
        // clear, chance. The value chance has red 230 but is not opaque, and is copied too, since
        // red alone decides.
        const QImage logo = fixtures::picture(4, 3, [&](int x, int y) {
            return (x + y) % 3 == 0 ? key : (x == 3 ? chance : (y == 1 ? edge : 0u));
        });
        QImage canvas = fixtures::filled(art.width(), art.height(), 0xffffffffu);
        LogoStamp(canvas, logo, 230);
        for (int y = 0; y < art.height(); ++y) {
            for (int x = 0; x < art.width(); ++x) {
                // The logo is read only within its own 4 x 3 pixels; on a larger canvas the rest
                // must have stayed white.
                const bool inside = x < 4 && y < 3;
                const quint32 source = inside ? fixtures::pixelAt(logo, x, y) : 0u;
                const bool copied = inside && qRed(source) == 230;
                QCOMPARE(fixtures::pixelAt(canvas, x, y), copied ? source : 0xffffffffu);
            }
        }
    }

    void bundledLogos()
    {
        for (const auto& [logo, key] : {std::pair{textOnlyLogo(), 230}, std::pair{colourTextLogo(), 128}}) {
            QCOMPARE(logo.size(), QSize(342, 131));
            int solid = 0, transparent = 0;
            for (int y = 0; y < logo.height(); ++y) {
                for (int x = 0; x < logo.width(); ++x) {
                    const quint32 pixel = fixtures::pixelAt(logo, x, y);
                    // The comparisons add 0 or 1 to the counts. A solid pixel is the opaque grey
                    // of the key: 0xFFE6E6E6 for 230, 0xFF808080 for 128.
                    solid += pixel == (0xff000000u | quint32(key) * 0x010101u);
                    transparent += pixel == 0;
                }
            }
            // The limits are loose floors out of 342 x 131 = 44802 pixels. They show that the logo
            // was loaded with its alpha and does contain the key, without which the stamp would
            // copy nothing.
            QVERIFY(solid > 2000);
            QVERIFY(transparent > 30000);
        }
    }

    void pngHandOverIsExact()
    {
        const TextOnlyArt art = renderTextOnly(diagonalGreys(60, 20));
        const QImage viewed = pngRoundTrip(art.ArtBitmap);
        // The format is checked first because the pixel values compared next mean the same colours
        // only if both pictures are premultiplied.
        QCOMPARE(viewed.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(fixtures::differingPixels(viewed, art.ArtBitmap), 0);
    }
};

// Drawing text and loading fonts need a GUI application object, which this macro's main creates
// before the tests run. The class is declared in a source file, so its moc output has to be
// included here.
QTEST_MAIN(RenderTest)
#include "test_render.moc"
