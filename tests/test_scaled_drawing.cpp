// Pictures at a larger cell size, where a glyph's pen lies, the SVG's structure and the PDF's
// page, each against values written out here or drawn here with QPainter.
#include "ArtGrid.h"
#include "ArtLayers.h"
#include "Error.h"
#include "Fixtures.h"
#include "FontSubset.h"
#include "GridDrawing.h"
#include "LogoStamp.h"
#include "PdfExport.h"
#include "RenderResources.h"
#include "ScaledDrawing.h"
#include "SvgExport.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTest>
#include <QXmlStreamReader>

using namespace quill;

// Lets Paper travel through a QTest data column, as the pdfPlacement rows do. The macro
// specialises a Qt template, so it has to stand outside every namespace and come before the first
// addColumn<Paper> or QFETCH.
Q_DECLARE_METATYPE(quill::Paper)

namespace {

// Cells are smaller than the 10 x 10 box a character is centred in, so neighbouring boxes overlap:
// at scale 1 the colour model's boxes start 5 pixels apart across and 7 down.
constexpr int kTextCellWidth = 6, kColourCellWidth = 5, kRowPitch = 7;
constexpr quint32 kWhite = 0xFFFFFFFF, kSlateGrey = 0xFF2F4F4F, kBlack = 0xFF000000;
const char kFontFile[] = ":/quillmark/fonts/LiberationMono-Bold.ttf";

// "Courier": the bundled Liberation Mono Bold, hinting off, at 8 × scale pixels.
QFont oracleFont(int scale)
{
    // Runs once, at the first call, when the application object that font loading needs already
    // exists. The resources have to be in use before the font is added from its ":/" path. If
    // adding fails, the family list is empty and value(0) gives an empty name instead of reading
    // past the end.
    static const QString family = [] {
        useRenderResources();
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFile));
        return QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    QFont font(family);
    font.setPixelSize(8 * scale);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    // NoFontMerging keeps Qt from borrowing a glyph from some other installed font, which would
    // make the expected picture depend on the machine.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
    return font;
}

// The background with the logo pixels whose red is the key copied in, at the picture's size.
QImage stampedBackground(QSize size, quint32 background, const QImage& logo, int key)
{
    QImage picture = fixtures::filled(size.width(), size.height(), background);
    // One known 32-bit format makes the pixels read here comparable with those of the pictures
    // under test.
    const QImage source = logo.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The smaller of the two sizes bounds the copy, so a logo larger than the picture is cut off
    // at its right and bottom edges and a smaller one leaves plain background beyond it.
    for (int y = 0; y < std::min(size.height(), source.height()); ++y)
        for (int x = 0; x < std::min(size.width(), source.width()); ++x)
            if (qRed(fixtures::pixelAt(source, x, y)) == key)
                picture.setPixel(x, y, fixtures::pixelAt(source, x, y));
    return picture;
}

QImage enlarged(const QImage& picture, int scale)
{
    // FastTransformation repeats pixels without blending, so each one becomes an exact scale x
    // scale square. Smooth scaling would mix colours at the logo's edges and break the exact
    // comparisons.
    return picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QByteArray readResource(const char* path)
{
    useRenderResources();
    QFile file(QString::fromLatin1(path));
    // A file that cannot be opened gives empty bytes. The callers' size checks then fail, since no
    // size is less than 0 / 4 or 0 / 10.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString hex(quint32 colour)
{
    // The mask drops alpha, and the zero padding keeps six digits: 0xFF0000C0 becomes "#0000C0",
    // not "#C0".
    return QStringLiteral("#%1").arg(colour & 0xFFFFFF, 6, 16, QChar(u'0')).toUpper();
}

// Two columns of red, two of blue in the first row; green and then red in the second.
QImage runsPhoto()
{
    // Runs of equal colour with lengths 2 and 2, then 1 and 3, so the colour model's SVG has to
    // break its spans at a different column in each row.
    const quint32 red = 0xFFC00000, blue = 0xFF0000C0, green = 0xFF00C000;
    const quint32 pixels[2][4] = {{red, red, blue, blue}, {green, red, red, red}};
    // The callback is given x first, while the array is indexed by row first.
    return fixtures::picture(4, 2, [&](int x, int y) { return pixels[y][x]; });
}

// The three span lists run parallel, with one entry per tspan. The text member gathers all
// characters inside the text element, so it equals the joined spanText only if no character stands
// outside a span.
struct SvgRow {
    QString y;
    QString text;
    QStringList spanX, spanFill, spanText;
    QString space; // xml:space
};

// Attributes are kept as the strings written in the document, and one that is absent reads as
// empty. The font and the logo are already decoded from base64.
struct SvgRead {
    QString error, width, height, viewBox, letterSpacing, fontSize;
    QByteArray font, logo;
    QList<SvgRow> rows;
};

// Walks the document once, token by token. Start tags record attributes and raise a flag, end tags
// lower it, and character data goes wherever the raised flags say. Malformed XML ends the loop
// early with part of the result filled in, so callers compare error with an empty string before
// they trust rows by index.
SvgRead readSvg(const QByteArray& svg)
{
    SvgRead read;
    QXmlStreamReader xml(svg);
    bool inText = false, inSpan = false, inStyle = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto attributes = xml.attributes();
            if (xml.name() == u"svg") {
                read.width = attributes.value("width").toString();
                read.height = attributes.value("height").toString();
                read.viewBox = attributes.value("viewBox").toString();
            } else if (xml.name() == u"g") {
                // Each g element overwrites these two values, so the last one in the document is
                // what the tests see.
                read.letterSpacing = attributes.value("letter-spacing").toString();
                read.fontSize = attributes.value("font-size").toString();
            } else if (xml.name() == u"style") {
                inStyle = true;
            } else if (xml.name() == u"image") {
                // The attribute has to be asked for by its namespace URI, because the reader
                // resolves the xlink prefix. Everything after the first comma of the data URI is
                // the base64 payload.
                const QString href = attributes.value("http://www.w3.org/1999/xlink", "href").toString();
                read.logo = QByteArray::fromBase64(href.section(u',', 1).toLatin1());
            } else if (xml.name() == u"text") {
                inText = true;
                // Only y is given here. The empty lists fill up as this row's tspan elements
                // arrive, which is why a tspan has to lie inside a text element.
                read.rows.append({attributes.value("y").toString(), {}, {}, {}, {}});
                read.rows.last().space = attributes.value("http://www.w3.org/XML/1998/namespace", "space").toString();
            } else if (xml.name() == u"tspan") {
                inSpan = true;
                read.rows.last().spanX += attributes.value("x").toString();
                read.rows.last().spanFill += attributes.value("fill").toString();
                // An empty entry is added at once, so that character data has a last() to append
                // to and a span without characters still counts.
                read.rows.last().spanText += QString();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // Each flag falls only at its own end tag: the end of a tspan leaves inText raised, so
            // the row's later spans still add to its text.
            inText = inText && xml.name() != u"text";
            inSpan = inSpan && xml.name() != u"tspan";
            inStyle = inStyle && xml.name() != u"style";
        } else if (token == QXmlStreamReader::Characters) {
            if (inStyle) {
                const QString style = xml.text().toString();
                // The 7 is the length of "base64,", so start is the first character of the
                // payload, which runs up to the closing bracket of the url.
                const qsizetype start = style.indexOf(u"base64,") + 7;
                read.font = QByteArray::fromBase64(style.mid(start, style.indexOf(u')', start) - start).toLatin1());
            }
            // Appending, not assigning, matters here: one element's characters may come in several
            // tokens. Text inside a tspan goes to both the row and its span.
            if (inText)
                read.rows.last().text += xml.text();
            if (inSpan)
                read.rows.last().spanText.last() += xml.text();
        }
    }
    if (xml.hasError())
        read.error = xml.errorString();
    return read;
}

} // namespace

// QTest runs each private slot as a test and calls a slot whose name ends in _data first, to fill
// that test's table. The two names have to stay in step when one is changed. The moc include at
// the end is needed because this Q_OBJECT class is declared in a source file.
class ScaledDrawingTest : public QObject {
    Q_OBJECT

private slots:
    void scaleOneIsThePictureItself()
    {
        const QImage photo = fixtures::gradient(30, 20);
        for (const ArtGrid& grid : {composeTextOnlyGrid(photo), composeColourTextGrid(photo, "QUILL")}) {
            const QImage picture = drawGrid(grid);
            // Checked first because two null images compare equal, which would let the next line
            // pass with nothing drawn.
            QVERIFY(!picture.isNull());
            QCOMPARE(drawScaledGrid(grid, 1), picture);
        }
    }

    // Cells that show nothing leave the background and the logo: at scale 3 every pixel of the
    // picture becomes a 3 × 3 square.
    void blankCellsEnlargeBackgroundAndLogo_data()
    {
        QTest::addColumn<int>("scale");
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
        QTest::newRow("8") << 8;
    }

    void blankCellsEnlargeBackgroundAndLogo()
    {
        QFETCH(int, scale);
        // A text of one space fills all 80 x 24 cells with blanks, so the gradient's colours must
        // not show anywhere.
        const ArtGrid grid = composeColourTextGrid(fixtures::gradient(80, 24), " ");
        QCOMPARE(grid.canvasSize(), QSize(80 * kColourCellWidth, 24 * kRowPitch));
        // The canvas is 400 x 168 pixels. The colour model's logo is keyed by red 128, the text
        // model's by red 230 in the tests below.
        const QImage expected = stampedBackground(grid.canvasSize(), kSlateGrey, colourTextLogo(), 128);
        QCOMPARE(fixtures::differingPixels(drawScaledGrid(grid, scale), enlarged(expected, scale)), 0);
    }

    // Every character drawn anew at 8 × scale pixels, centred in its 10 × scale box at scale times
    // its cell's place, over the enlarged background and logo.
    void charactersAtTheLargerSize_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("colour");
        QTest::newRow("text model, 2") << 2 << false;
        QTest::newRow("text model, 3") << 3 << false;
        QTest::newRow("colour model, 3") << 3 << true;
        QTest::newRow("colour model, 8") << 8 << true;
    }

    // Builds the expected picture in the order that counts: stamp at scale 1, enlarge, then draw
    // the glyphs at full resolution. Enlarging after the glyphs were drawn would give blocky
    // letters instead of letters drawn at the larger size.
    void charactersAtTheLargerSize()
    {
        QFETCH(int, scale);
        QFETCH(bool, colour);
        // One photo pixel per cell, 9 columns by 5 rows, so a cell's colour can be read straight
        // from the photo at its column and row.
        const QImage photo = fixtures::gradient(9, 5);
        const QByteArray text = "WAG@JQ&%_";
        const ArtGrid grid = colour ? composeColourTextGrid(photo, text) : composeTextOnlyGrid(photo);
        const int cellWidth = colour ? kColourCellWidth : kTextCellWidth;
        QImage expected = enlarged(stampedBackground(QSize(9 * cellWidth, 5 * kRowPitch), colour ? kSlateGrey : kWhite,
                                                     colour ? colourTextLogo() : textOnlyLogo(), colour ? 128 : 230),
                                   scale);
        {
            // The inner block ends the painter before expected is compared with the picture.
            QPainter painter(&expected);
            painter.setFont(oracleFont(scale));
            for (int row = 0; row < 5; ++row) {
                for (int column = 0; column < 9; ++column) {
                    // At scale 3 in the colour model, the cell in column 2 of row 1 has its box at
                    // (30, 21), 30 pixels square. Boxes overlap, so drawing row by row from left
                    // to right is part of what is compared.
                    const QRectF box(column * cellWidth * scale, row * kRowPitch * scale, 10 * scale, 10 * scale);
                    painter.setPen(QColor::fromRgba(colour ? fixtures::pixelAt(photo, column, row) : kBlack));
                    // The cast through uchar keeps a byte above 127 from turning into a negative
                    // value on its way to QChar.
                    painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, QString(QChar(uchar(grid.character(row, column)))));
                }
            }
        }
        const QImage picture = drawScaledGrid(grid, scale);
        QCOMPARE(picture.size(), QSize(9 * cellWidth * scale, 5 * kRowPitch * scale));
        QCOMPARE(fixtures::differingPixels(picture, expected), 0);
    }

    void tooLargeAPictureIsRefused()
    {
        // A grid this large is still fine at scale 1. Only the enlargement has to be refused, and
        // with an Error rather than a null image.
        const ArtGrid grid = composeTextOnlyGrid(fixtures::gradient(1000, 1000), {}, 1000);
        QCOMPARE(grid.canvasSize(), QSize(6000, 7000));
        QVERIFY_THROWS_EXCEPTION(Error, drawScaledGrid(grid, 8)); // 48,000 x 56,000 pixels
    }

    // The pen where the picture's glyph lies: drawing from it gives the box-centred glyph exactly.
    void penLiesWhereTheBoxCentresTheGlyph_data()
    {
        QTest::addColumn<int>("scale");
        for (int scale = 1; scale <= 8; ++scale)
            QTest::newRow(qPrintable(QString::number(scale))) << scale;
    }

    void penLiesWhereTheBoxCentresTheGlyph()
    {
        QFETCH(int, scale);
        const GlyphPlacement placement = glyphPlacement(scale);
        QCOMPARE(placement.boxSize, 10 * scale);
        QCOMPARE(placement.fontPixelSize, 8 * scale);
        // Liberation Mono advances 1229 of its 2048 units.
        QCOMPARE(placement.designAdvance, 1229.0 / 2048.0 * 8 * scale);
        // The pen used for drawing may lie slightly off the exact centre, by less than a quarter
        // pixel across and at most half a pixel down. The pixel comparison below then shows that
        // this offset gives the same glyph as centring does.
        QVERIFY(qAbs(placement.pen.x() - placement.centredPen.x()) < 0.25);
        QVERIFY(qAbs(placement.pen.y() - placement.centredPen.y()) <= 0.5);
        // The margin keeps strokes that reach outside the box inside the test image. At scale 2
        // the image is 20 + 2 * 8 = 36 pixels wide.
        const int margin = 4 * scale, size = 10 * scale + 2 * margin;
        for (const char character : QByteArray("@Wgj|_0")) {
            // A new QImage has undefined contents, so both are filled before use. Filling also
            // separates fromPen from the data it shares with centred.
            QImage centred(size, size, QImage::Format_ARGB32_Premultiplied), fromPen = centred;
            centred.fill(Qt::transparent);
            fromPen.fill(Qt::transparent);
            for (QImage* image : {&centred, &fromPen}) {
                QPainter painter(image);
                painter.setFont(oracleFont(scale));
                painter.setPen(Qt::white);
                if (image == &centred)
                    painter.drawText(QRectF(margin, margin, 10 * scale, 10 * scale), Qt::AlignCenter | Qt::TextDontClip,
                                     QString(QChar(character)));
                else
                    painter.drawText(QPointF(margin, margin) + placement.pen, QString(QChar(character)));
            }
            QVERIFY2(fixtures::differingPixels(centred, fromPen) == 0, &character);
        }
    }

    void svgOfTheColourModel()
    {
        const ArtGrid grid = composeColourTextGrid(runsPhoto(), "A&<B");
        const SvgRead svg = readSvg(svgDocument(grid, QStringLiteral("runs.png"), 2));
        QCOMPARE(svg.error, QString());
        // The size is 40 x 28 at scale 2, while the viewBox stays 20 x 14. Enlarging is left to
        // the viewBox, so the font size and every x and y below are in scale 1 units.
        QCOMPARE(svg.width, QString::number(4 * kColourCellWidth * 2));
        QCOMPARE(svg.height, QString::number(2 * kRowPitch * 2));
        QCOMPARE(svg.viewBox, QStringLiteral("0 0 20 14"));
        QCOMPARE(svg.fontSize, QStringLiteral("8"));
        // The glyph's own advance is 1229 / 2048 * 8 = 4.80078125, so the spacing adds 0.19921875
        // to reach the cell width of 5.
        QCOMPARE(svg.letterSpacing.toDouble(), kColourCellWidth - 1229.0 / 2048.0 * 8);
        QCOMPARE(svg.rows.size(), 2);
        // The text runs on: A & < B, then B does not advance at the row's end.
        QCOMPARE(svg.rows[0].y, QStringLiteral("0"));
        QCOMPARE(svg.rows[0].text, QStringLiteral("A&<B"));
        QCOMPARE(svg.rows[0].spanText, QStringList({"A&", "<B"}));
        // One x per character, not one per span, which ties each glyph to its cell.
        QCOMPARE(svg.rows[0].spanX, QStringList({"0 5", "10 15"}));
        QCOMPARE(svg.rows[0].spanFill, QStringList({hex(0xC00000), hex(0x0000C0)}));
        QCOMPARE(svg.rows[1].y, QStringLiteral("7"));
        // B, at index 3, ends the first row and starts the second. The text then wraps round to A.
        QCOMPARE(svg.rows[1].text, QStringLiteral("BA&<"));
        QCOMPARE(svg.rows[1].spanText, QStringList({"B", "A&<"}));
        QCOMPARE(svg.rows[1].spanX, QStringList({"0", "5 10 15"}));
        QCOMPARE(svg.rows[1].spanFill, QStringList({hex(0x00C000), hex(0xC00000)}));
        // The embedded font draws the characters used as the bundled font does, and no others.
        const QByteArray bundled = readResource(kFontFile);
        QVERIFY(svg.font.size() < bundled.size() / 4);
        const QRawFont embedded(svg.font, 8), full(bundled, 8);
        QVERIFY(embedded.isValid());
        QCOMPARE(embedded.familyName(), QStringLiteral("Liberation Mono"));
        for (const QChar character : QStringLiteral("AB&<Z@")) {
            // Glyph numbers may differ between the two fonts, so each is asked for its own number
            // and the outlines and advances are compared instead.
            const quint32 glyph = full.glyphIndexesForString(QString(character)).value(0);
            const quint32 kept = embedded.glyphIndexesForString(QString(character)).value(0);
            if (QStringLiteral("AB&<").contains(character)) {
                QCOMPARE(embedded.pathForGlyph(kept), full.pathForGlyph(glyph));
                QCOMPARE(embedded.advancesForGlyphIndexes({kept}), full.advancesForGlyphIndexes({glyph}));
            } else {
                // Glyph 0 is the font's missing glyph, so it means the character is not mapped.
                QVERIFY2(kept == 0, qPrintable(QString(character)));
            }
        }
    }

    // Accented letters are built from other glyphs: those are kept with them. The subset numbers
    // its glyphs anew and says which glyph each character has.
    void fontSubsetKeepsWhatGlyphsAreBuiltFrom()
    {
        const QByteArray bundled = readResource(kFontFile);
        const QRawFont full(bundled, 8);
        const QString kept = QStringLiteral("\u00C9\u00E7\u00D1x");
        const FontSubset subset = subsetFont(bundled, kept);
        const QRawFont cut(subset.data, 8);
        QVERIFY(cut.isValid());
        QVERIFY(subset.data.size() < bundled.size() / 10);
        QCOMPARE(subset.glyphs.size(), kept.size());
        QCOMPARE(subset.unitsPerEm, 2048);
        QCOMPARE(subset.postScriptName, QByteArray("LiberationMono-Bold"));
        for (const QChar character : kept) {
            // The map is keyed by the character's code. A missing key gives 0, which the next
            // check rejects, and the font's own character map then has to agree with the number.
            const quint32 glyph = subset.glyphs.value(character.unicode());
            QVERIFY(glyph != 0);
            QCOMPARE(cut.glyphIndexesForString(QString(character)).value(0), glyph);
            const quint32 original = full.glyphIndexesForString(QString(character)).value(0);
            QCOMPARE(cut.pathForGlyph(glyph), full.pathForGlyph(original));
            QCOMPARE(cut.advancesForGlyphIndexes({glyph}), full.advancesForGlyphIndexes({original}));
        }
        // E and c are the base letters of two kept characters. Their outlines may be needed as
        // parts, yet the characters themselves must not be reachable in the cut font.
        for (const QChar character : QStringLiteral("Ecny"))
            QCOMPARE(cut.glyphIndexesForString(QString(character)).value(0), 0u);
        // Bytes that cannot be read as a font have to raise an Error, not return an empty subset.
        QVERIFY_THROWS_EXCEPTION(Error, subsetFont(QByteArray("not a font at all"), kept));
    }

    // The text model's rows in spans of at most eight cells, no colour of their own, each
    // character at its cell.
    void svgOfTheTextModel()
    {
        // 19 columns make spans of 8, 8 and 3 cells, so the short remainder at a row's end is
        // covered too.
        const ArtGrid grid = composeTextOnlyGrid(fixtures::gradient(19, 3));
        const QByteArray document = svgDocument(grid, QStringLiteral("<grey> & \"photo\".png"));
        const SvgRead svg = readSvg(document);
        QCOMPARE(svg.error, QString());
        QCOMPARE(svg.rows.size(), 3);
        QCOMPARE(grid.columns(), 19);
        // Only the first three entries are read, so an empty one after a final line end would do
        // no harm.
        const QStringList rows = QString::fromLatin1(grid.textRows()).split(QStringLiteral("\r\n"));
        QStringList cells;
        for (int column = 0; column < 19; ++column)
            cells += QString::number(column * kTextCellWidth);
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(svg.rows[row].text, rows[row]);
            QCOMPARE(svg.rows[row].spanText.join(QString()), rows[row]);
            // The three lists run from 0 to 42, from 48 to 90, and then 96, 102 and 108.
            QCOMPARE(svg.rows[row].spanX, QStringList({cells.mid(0, 8).join(u' '), cells.mid(8, 8).join(u' '), cells.mid(16).join(u' ')}));
            QCOMPARE(svg.rows[row].spanFill, QStringList({QString(), QString(), QString()}));
            // Without this attribute a renderer may collapse runs of spaces, and blank cells would
            // lose their characters.
            QCOMPARE(svg.rows[row].space, QStringLiteral("preserve"));
        }
        // Looked up in the raw bytes, because the XML reader would already have turned the
        // entities back into plain characters.
        QVERIFY(document.contains("<title>&lt;grey&gt; &amp; &quot;photo&quot;.png</title>"));
    }

    // The logo: exactly the pixels the picture stamps, nothing of the rest of the logo picture.
    void svgLogoIsTheStampedPixels()
    {
        // 80 x 24 cells give 480 x 168 pixels, enough to hold the whole 342 x 131 logo uncut.
        const ArtGrid grid = composeTextOnlyGrid(fixtures::gradient(80, 24));
        const SvgRead svg = readSvg(svgDocument(grid, QStringLiteral("p.png")));
        const QImage logo = QImage::fromData(svg.logo, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(logo.size(), QSize(342, 131));
        // With a background of 0, every pixel the key does not select has to be fully transparent
        // in the embedded PNG.
        const QImage stamped = stampedBackground(QSize(342, 131), 0, textOnlyLogo(), 230);
        int shown = 0;
        for (int y = 0; y < 131; ++y) {
            for (int x = 0; x < 342; ++x) {
                const quint32 want = fixtures::pixelAt(stamped, x, y);
                shown += want != 0;
                QCOMPARE(fixtures::pixelAt(logo, x, y), want);
            }
        }
        // Guards against an empty match: if no pixel had the key, the loop above would compare
        // transparent with transparent and pass.
        QVERIFY(shown > 1000);
    }

    void pdfPlacement_data()
    {
        QTest::addColumn<QSize>("art");
        QTest::addColumn<Paper>("paper");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<QRectF>("placed");
        QTest::addColumn<bool>("backgroundToTheEdges");
        // 10 mm in points, about 28.35. The rows that give a Paper only its size expect this
        // margin, so they also pin down the default.
        const double margin = 10 / 25.4 * 72;
        // Paper in whole points, as PDF writers give it.
        const QSizeF a4(595, 842), a3(842, 1191), letter(612, 792), a1(1684, 2384);
        // Millimetres, against the points above: 210 mm is 595.28 points and rounds to 595.
        // Paper{} without a size asks for a page as large as the art.
        const Paper onA4{QSizeF(210, 297)}, onA3{QSizeF(297, 420)}, onLetter{QSizeF(215.9, 279.4)};
        QTest::newRow("the art's size") << QSize(1998, 2331) << Paper{} << 1 << QSizeF(1998, 2331)
                                        << QRectF(0, 0, 1998, 2331) << false;
        QTest::newRow("the art's size, scale 3") << QSize(1998, 2331) << Paper{} << 3 << QSizeF(5994, 6993)
                                                 << QRectF(0, 0, 5994, 6993) << false;
        // Scale 8 would make 15,984 x 18,648 points: the page stops at 14,400, the art scaled on it.
        const double f8 = 14400.0 / (2331 * 8);
        QTest::newRow("the art's size, scale 8") << QSize(1998, 2331) << Paper{} << 8 << QSizeF(1998 * 8 * f8, 14400)
                                                 << QRectF(0, 0, 1998 * 8 * f8, 14400) << false;
        QTest::newRow("wide art, scale 8") << QSize(2000, 700) << Paper{} << 8 << QSizeF(14400, 700 * 8 * 14400.0 / 16000)
                                           << QRectF(0, 0, 14400, 700 * 8 * 14400.0 / 16000) << false;
        // Portrait art on portrait A4, relatively wider than the paper: the width is the limit.
        const double f4 = (a4.width() - 2 * margin) / 1998;
        QTest::newRow("a4") << QSize(1998, 2331) << onA4 << 1 << a4
                            << QRectF(margin, (a4.height() - 2331 * f4) / 2, 1998 * f4, 2331 * f4) << false;
        // A narrower one is as high as the margins allow.
        const double f4narrow = (a4.height() - 2 * margin) / 2331;
        QTest::newRow("a4, narrow art") << QSize(1000, 2331) << onA4 << 1 << a4
                                        << QRectF((a4.width() - 1000 * f4narrow) / 2, margin, 1000 * f4narrow, 2331 * f4narrow)
                                        << false;
        // Landscape art turns the paper: A3 landscape, the width is the limit.
        const double f3 = (a3.height() - 2 * margin) / 2000;
        QTest::newRow("a3 landscape") << QSize(2000, 700) << onA3 << 1 << a3.transposed()
                                      << QRectF(margin, (a3.width() - 700 * f3) / 2, 2000 * f3, 700 * f3) << false;
        // At 1000 x 1001 the art is only just higher than wide, so the paper has to stay upright.
        // The scale of 5 must change nothing, because the paper fixes the size.
        const double fl = (letter.width() - 2 * margin) / 1000;
        QTest::newRow("letter, scale ignored") << QSize(1000, 1001) << onLetter << 5 << letter
                                               << QRectF(margin, (792 - 1001 * fl) / 2, 1000 * fl, 1001 * fl) << false;
        // No margin: the art touches two edges and its background reaches all four.
        const double f1 = a1.width() / 1998;
        QTest::newRow("a1, no margin") << QSize(1998, 2331) << Paper{QSizeF(594, 841), 0} << 1 << a1
                                       << QRectF(0, (a1.height() - 2331 * f1) / 2, a1.width(), 2331 * f1) << true;
        // 200 mm rounds to 567 points and two margins take about 142, leaving a square of about
        // 425 points. Square art does not turn the paper.
        const double f25 = (567 - 2 * 25 / 25.4 * 72) / 1000;
        QTest::newRow("200 x 300 mm, 25 mm margin") << QSize(1000, 1000) << Paper{QSizeF(200, 300), 25} << 1 << QSizeF(567, 850)
                                                    << QRectF((567 - 1000 * f25) / 2, (850 - 1000 * f25) / 2, 1000 * f25, 1000 * f25) << false;
    }

    void pdfPlacement()
    {
        QFETCH(QSize, art);
        QFETCH(Paper, paper);
        QFETCH(int, scale);
        QFETCH(QSizeF, page);
        QFETCH(QRectF, placed);
        QFETCH(bool, backgroundToTheEdges);
        // The qualification is needed: inside the class, the plain name finds this test slot and
        // hides the function under test.
        const PdfPlacement placement = quill::pdfPlacement(art, paper, scale);
        QVERIFY2(qAbs(placement.page.width() - page.width()) < 0.01 && qAbs(placement.page.height() - page.height()) < 0.01,
                 qPrintable(QStringLiteral("%1 x %2").arg(placement.page.width()).arg(placement.page.height())));
        // The first element spells out std::pair so that the braced ones after it take the same
        // type.
        for (const auto& [got, want] : {std::pair{placement.art.left(), placed.left()}, {placement.art.top(), placed.top()},
                                        {placement.art.width(), placed.width()}, {placement.art.height(), placed.height()}})
            QVERIFY2(qAbs(got - want) < 0.01, qPrintable(QStringLiteral("%1, not %2").arg(got).arg(want)));
        // With a margin the background ends where the art does. Without one it covers the whole
        // page, including the strips the art leaves free.
        QCOMPARE(placement.background, backgroundToTheEdges ? QRectF(QPointF(0, 0), placement.page) : placement.art);
    }

    void pdfPaperWithNoRoomIsAnError()
    {
        // Two margins of 20 mm use up all 40 mm of width, so 0 is left for the art. This is the
        // exact limit, not a case well past it.
        QVERIFY_THROWS_EXCEPTION(Error, quill::pdfPlacement(QSize(100, 100), Paper{QSizeF(40, 60), 20}));
    }
};

// Supplies main and the application object, which has to exist before any test loads a font or
// draws text.
QTEST_MAIN(ScaledDrawingTest)
#include "test_scaled_drawing.moc"
