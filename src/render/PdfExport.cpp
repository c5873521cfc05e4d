/*
 * Writes a measured character grid as a one-page PDF with real, selectable text. The placement
 * fixes the page and the art's rectangle first; then the font subset and the logo become objects,
 * and one content stream paints background, logo and rows of glyphs in the art's own pixels under
 * a scaling matrix. Every step that handles characters goes through the same replacement of
 * control codes, so the subset, the glyph codes and the copied text agree. Object numbers are
 * reserved before the objects are filled in, because they refer to one another.
 */
#include "PdfExport.h"

#include "ArtLayers.h"
#include "CellRuns.h"
#include "Error.h"
#include "FontSubset.h"
#include "Fonts.h"
#include "LogoStamp.h"
#include "PdfFile.h"

#include <QColor>
#include <QCryptographicHash>
#include <QMap>
#include <QPainter>
#include <QTimeZone>
#include <algorithm>
#include <stdexcept>

namespace quill {
namespace {

// An inch is 25.4 mm and 72 points, so 210 mm gives about 595.28.
double points(double millimetres)
{
    return millimetres / 25.4 * 72;
}

// Control characters draw nothing in the picture; the font would show them as boxes.
char32_t shownCharacter(char character)
{
    // The cast keeps codes above 127 from turning negative where char is signed: 0xE9 stays
    // U+00E9, while 0x85 falls in the second control range and becomes a space.
    const auto code = uchar(character);
    const bool control = code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0);
    return control ? U' ' : char32_t(code);
}

// Collects each shown character once in ascending code order, so grids using the same set give the
// same string, and with it the same subset tag. The table needs 256 entries because shown codes
// never exceed one byte.
QString usedCharacters(const ArtGrid& grid)
{
    bool used[256] = {};
    for (const char character : grid.characters)
        used[shownCharacter(character)] = true;
    QString characters;
    for (int code = 0; code < 256; ++code)
        if (used[code])
            characters += QChar(code);
    return characters;
}

QByteArray colourOperands(const QColor& colour)
{
    return pdfNumber(colour.redF()) + ' ' + pdfNumber(colour.greenF()) + ' ' + pdfNumber(colour.blueF());
}

// Glyph codes are two bytes each under Identity-H, so the padding matters: 0x2F must be written as
// 002F.
QByteArray hex16(quint16 value)
{
    return QByteArray::number(value, 16).rightJustified(4, '0').toUpper();
}

// The subset's tag: six capitals that change with the glyphs it holds.
QByteArray subsetTag(const QString& characters)
{
    const QByteArray hash = QCryptographicHash::hash(characters.toUtf8(), QCryptographicHash::Md5);
    QByteArray tag;
    // The unsigned cast keeps the remainder within 0 to 25; a hash byte of 27 gives B.
    for (int i = 0; i < 6; ++i)
        tag += char('A' + uchar(hash[i]) % 26);
    return tag;
}

// The map from glyphs back to characters that copying and searching use.
QByteArray toUnicodeMap(const FontSubset& font)
{
    // Inverts the subset's character-to-glyph map, sorted by glyph. Where several characters share
    // a glyph, the one inserted last stays, as a QMap holds one value for each key.
    QMap<quint16, char32_t> characters;
    for (auto it = font.glyphs.cbegin(); it != font.glyphs.cend(); ++it)
        characters.insert(it.value(), it.key());
    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    const QList<quint16> glyphs = characters.keys();
    for (qsizetype first = 0; first < glyphs.size(); first += 100) { // at most 100 to a block
        const qsizetype count = std::min<qsizetype>(100, glyphs.size() - first);
        map += QByteArray::number(count) + " beginbfchar\n";
        for (qsizetype i = first; i < first + count; ++i)
            map += '<' + hex16(glyphs[i]) + "> <" + hex16(quint16(characters[glyphs[i]])) + ">\n";
        map += "endbfchar\n";
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// Writes the font's objects; returns the number of the font dictionary. Every glyph is declared
// `advance` thousandths of the font size wide: one cell, so that the glyphs of a row need no
// positions of their own, and each lands on its cell exactly, with no rounding that a reader
// could snap to a different fraction of a pixel.
int writeFont(PdfFile& file, const FontSubset& font, const QByteArray& name, double advance)
{
    // All five numbers are taken up front because the dictionaries name objects that are filled in
    // later: the first one already points to the descendant font and the Unicode map.
    const int type0 = file.reserve(), cidFont = file.reserve(), descriptor = file.reserve(), program = file.reserve(),
              map = file.reserve();
    // Converts font units to thousandths of the font size: at 2048 units to the em, 1229 units
    // become about 600.
    const auto thousandths = [&](double units) { return pdfNumber(units * 1000 / font.unitsPerEm); };
    file.set(type0, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts ["
                        + QByteArray::number(cidFont) + " 0 R] /ToUnicode " + QByteArray::number(map) + " 0 R >>");
    // No width array is given, so the default width DW applies to every glyph. The identity map
    // makes the codes in the text direct glyph indices of the embedded font program.
    file.set(cidFont, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name
                          + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor "
                          + QByteArray::number(descriptor) + " 0 R /DW " + pdfNumber(advance) + " /CIDToGIDMap /Identity >>");
    const QRect box = font.boundingBox;
    file.set(descriptor, "<< /Type /FontDescriptor /FontName /" + name + " /Flags 5 /FontBBox [" + thousandths(box.left())
                             + ' ' + thousandths(box.top()) + ' ' + thousandths(box.right()) + ' ' + thousandths(box.bottom())
                             + "] /ItalicAngle 0 /Ascent " + thousandths(font.ascender) + " /Descent "
                             + thousandths(font.descender) + " /CapHeight " + thousandths(font.capHeight)
                             + " /StemV 120 /FontFile2 " + QByteArray::number(program) + " 0 R >>");
    file.setStream(program, "/Length1 " + QByteArray::number(font.data.size()), font.data);
    file.setStream(map, QByteArray(), toUnicodeMap(font));
    return type0;
}

// The logo's rectangle as the picture has it before the characters: the stamped pixels on the
// background, opaque, so that no reader has a mask to smooth. Returns the image's number, or 0.
int writeLogo(PdfFile& file, const ArtGrid& grid, const QImage& logo, QSize* size)
{
    // When there is nothing to stamp, the result is 0 and size stays untouched, so the caller must
    // test the number before using the size.
    const QImage logoArea = stampedLogo(grid, logo);
    if (logoArea.isNull() || logoArea.size().isEmpty())
        return 0;
    QImage opaque(logoArea.size(), QImage::Format_RGB32);
    opaque.fill(grid.background());
    // The temporary painter is destroyed at the end of this statement, so painting has finished
    // before the picture is converted.
    QPainter(&opaque).drawImage(0, 0, logoArea);
    const QImage rgb = opaque.convertToFormat(QImage::Format_RGB888);
    QByteArray samples;
    samples.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
    // Only the samples are copied: QImage pads rows to four bytes, PDF does not. A row 341 pixels
    // wide has 1023 bytes of samples but occupies 1024 in the image.
    for (int y = 0; y < rgb.height(); ++y)
        samples.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
    const int image = file.reserve();
    file.setStream(image, "/Type /XObject /Subtype /Image /Width " + QByteArray::number(rgb.width()) + " /Height "
                              + QByteArray::number(rgb.height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                   samples);
    *size = rgb.size();
    return image;
}

} // namespace

// Places the art in points with y running down from the page's top; the caller flips it into PDF's
// upward axis. Art-sized paper gets a page that the art fills, other paper gets the art fitted and
// centred.
PdfPlacement pdfPlacement(QSize artSize, const Paper& paper, int scale)
{
    PdfPlacement placement;
    if (paper.isArtSized()) {
        // One picture pixel becomes one point. A page whose longer side passes the limit shrinks
        // evenly, so twice the limit halves both sides and the proportions hold.
        const QSizeF page = QSizeF(artSize * scale);
        const double largest = std::max(page.width(), page.height());
        placement.page = largest > kLargestPagePoints ? page * (kLargestPagePoints / largest) : page;
        placement.art = QRectF(QPointF(0, 0), placement.page);
        placement.background = placement.art;
        return placement;
    }
    // The page is rounded to whole points: 210 by 297 mm becomes 595 by 842.
    QSizeF page(qRound(points(paper.millimetres.width())), qRound(points(paper.millimetres.height())));
    // The paper is turned to match the art. Square art counts as not wider than high, so it gets
    // the upright page.
    if ((artSize.width() > artSize.height()) != (page.width() > page.height()))
        page.transpose();
    const double margin = points(paper.marginMillimetres);
    const QSizeF room(page.width() - 2 * margin, page.height() - 2 * margin);
    // Checking for empty art here also keeps the divisions below from dividing by zero.
    if (room.width() <= 0 || room.height() <= 0 || artSize.isEmpty())
        throw Error(QStringLiteral("The margins leave no room for the art on this paper."));
    // The tighter side decides. Art of 1000 by 500 on an 842 by 595 page without margins gets
    // min(0.842, 1.19), so it is 842 by 421 with 87 points free above and below.
    const double factor = std::min(room.width() / artSize.width(), room.height() / artSize.height());
    const QSizeF art = QSizeF(artSize) * factor;
    placement.page = page;
    placement.art = QRectF(QPointF((page.width() - art.width()) / 2, (page.height() - art.height()) / 2), art);
    // Without a margin the background also covers the strips the fitted art leaves free; with one,
    // the margin stays unpainted.
    placement.background = paper.marginMillimetres > 0 ? placement.art : QRectF(QPointF(0, 0), page);
    return placement;
}

QByteArray pdfDocument(const ArtGrid& grid, const QString& title, const Paper& paper, int scale,
                       const QDateTime& created, const QImage& logo)
{
    // This test comes first, so a grid without cells gives empty bytes even if it was never
    // measured.
    if (!grid.hasCells())
        return {};
    if (!grid.isMeasured())
        throw std::invalid_argument("pdfDocument: the grid was composed without measuring its cells");

    const QSize size = grid.canvasSize();
    const PdfPlacement placement = pdfPlacement(size, paper, scale);
    // On the art-sized page the pen is where the picture at this scale has it; on paper the art is
    // fitted to no scale of its own, and the picture's own places serve.
    const int pictureScale = paper.isArtSized() ? scale : 1;
    // The pen is divided back into art pixels because the content matrix applies the enlargement
    // again.
    const QPointF pen = glyphPlacement(pictureScale).pen / pictureScale;
    const QString characters = usedCharacters(grid);
    const FontSubset font = subsetFont(drawingFontData(), characters);
    const QByteArray fontName = subsetTag(characters) + '+' + font.postScriptName;

    PdfFile file;
    const int catalogue = file.reserve(), pages = file.reserve(), page = file.reserve(), contents = file.reserve(),
              information = file.reserve();
    // The advance is relative to the font size: a 10-pixel cell with an 8-pixel font gives 1250,
    // and 8 × 1250 / 1000 moves the pen exactly 10.
    const int fontObject = writeFont(file, font, fontName, grid.metrics.cellWidth * 1000.0 / kDrawingPixelSize);
    QSize logoSize;
    const int logoImage = writeLogo(file, grid, logo, &logoSize);

    // Page space is y-up with the origin at the bottom left; the art is drawn in its own pixels.
    const double factor = placement.art.width() / size.width();
    const QColor background = QColor::fromRgba(grid.background());
    QByteArray content;
    // The estimate only avoids regrowth; content longer than this still fits, since the array
    // grows as needed.
    content.reserve(qsizetype(grid.rows()) * grid.columns() * (grid.model.colouredCells ? 40 : 8) + 4096);
    const QRectF filled = placement.background;
    // The background is filled in page points, before the matrix changes to art pixels. The q
    // opened here saves the state and is closed by the Q after the text.
    content += colourOperands(background) + " rg " + pdfNumber(filled.left()) + ' '
               + pdfNumber(placement.page.height() - filled.bottom()) + ' ' + pdfNumber(filled.width()) + ' '
               + pdfNumber(filled.height()) + " re f\nq " + pdfNumber(factor) + " 0 0 " + pdfNumber(factor) + ' '
               + pdfNumber(placement.art.left()) + ' ' + pdfNumber(placement.page.height() - placement.art.bottom())
               + " cm\n";
    // The picture ends at its edges: ink that reaches past them is not drawn on a paper's margin.
    content += "0 0 " + QByteArray::number(size.width()) + ' ' + QByteArray::number(size.height()) + " re W n\n";
    // An image fills the unit square, so the matrix stretches it to its pixel size and lifts it to
    // the top-left corner: 131 rows in art 1000 high start at y = 869.
    if (logoImage != 0)
        content += "q " + QByteArray::number(logoSize.width()) + " 0 0 " + QByteArray::number(logoSize.height()) + " 0 "
                   + QByteArray::number(size.height() - logoSize.height()) + " cm /Logo Do Q\n";

    content += "BT /Art " + QByteArray::number(kDrawingPixelSize) + " Tf\n";
    QMap<int, QByteArray> opacities; // alpha → name of its graphics state
    // These follow the reader's graphics state to skip repeated operators, and carry over from row
    // to row because setting the text matrix changes neither. The empty colour forces the first
    // run to set one; opacity starts at 255 because a PDF page starts opaque.
    QByteArray shownColour, shownOpacity = "255";
    for (int row = 0; row < grid.rows(); ++row) {
        QString rowText;
        for (int column = 0; column < grid.columns(); ++column)
            rowText += QChar(shownCharacter(grid.character(row, column)));
        // ActualText gives copying and searching the row as one string, however many runs it is
        // split into. The matrix is absolute, so each row starts afresh: at pitch 10 in art 100
        // high with the pen at 8, row 2 has its baseline at 100 - 20 - 8 = 72.
        content += "/Span << /ActualText " + pdfText(rowText) + " >> BDC 1 0 0 1 " + pdfNumber(pen.x()) + ' '
                   + pdfNumber(size.height() - row * grid.metrics.rowPitch - pen.y()) + " Tm\n";
        const auto colourOf = [&](qsizetype i) { return grid.colours[size_t(i)]; };
        // The indices count through the whole grid, not the row, and end is exclusive. The first
        // cell's colour stands for the entire run.
        forEachRun(grid, row, colourOf, [&](qsizetype first, qsizetype end) {
            const QColor ink = cellInk(grid.colours[size_t(first)]);
            const QByteArray colour = colourOperands(ink);
            if (colour != shownColour) {
                content += colour + " rg ";
                shownColour = colour;
            }
            const QByteArray opacity = QByteArray::number(ink.alpha());
            // Going back to opaque after a translucent run needs a state of its own, so 255 can
            // enter the map too.
            if (opacity != shownOpacity) {
                if (!opacities.contains(ink.alpha()))
                    opacities.insert(ink.alpha(), "/Alpha" + opacity);
                content += opacities[ink.alpha()] + " gs ";
                shownOpacity = opacity;
            }
            // Showing a string leaves the pen behind its last glyph, and the next run continues
            // there. Skipping a cell, even a blank one, would shift the rest of the row left.
            content += '<';
            for (qsizetype i = first; i < end; ++i)
                content += hex16(font.glyphs.value(shownCharacter(grid.characters[i])));
            content += "> Tj\n";
        });
        content += "EMC\n";
    }
    content += "ET Q\n";
    file.setStream(contents, QByteArray(), content);

    // Built only now, as the map fills while the rows are written. Alpha 128 becomes a fill
    // opacity of about 0.502.
    QByteArray states;
    for (auto it = opacities.cbegin(); it != opacities.cend(); ++it)
        states += it.value() + " << /ca " + pdfNumber(it.key() / 255.0) + " >> ";
    // The names here must match those the content stream uses: Art, Logo and the Alpha states.
    const QByteArray resources = "<< /Font << /Art " + QByteArray::number(fontObject) + " 0 R >>"
                                 + (logoImage ? " /XObject << /Logo " + QByteArray::number(logoImage) + " 0 R >>" : QByteArray())
                                 + (states.isEmpty() ? QByteArray() : " /ExtGState << " + states + ">>") + " >>";
    file.set(catalogue, "<< /Type /Catalog /Pages " + QByteArray::number(pages) + " 0 R >>");
    file.set(pages, "<< /Type /Pages /Kids [" + QByteArray::number(page) + " 0 R] /Count 1 >>");
    file.set(page, "<< /Type /Page /Parent " + QByteArray::number(pages) + " 0 R /MediaBox [0 0 "
                       + pdfNumber(placement.page.width()) + ' ' + pdfNumber(placement.page.height()) + "] /Resources "
                       + resources + " /Contents " + QByteArray::number(contents) + " 0 R >>");
    QByteArray info = "<< /Title " + pdfText(title) + " /Creator (quillmark-convert)";
    // The time is converted to UTC to match the closing Z: 14:30 at two hours ahead is written as
    // 12:30. An invalid date leaves the entry out.
    if (created.isValid())
        info += " /CreationDate (D:" + created.toTimeZone(QTimeZone::utc()).toString(u"yyyyMMddHHmmss").toLatin1() + "Z)";
    file.set(information, info + " >>");
    return file.write(catalogue, information);
}

QByteArray pdfDocument(const ArtGrid& grid, const QString& title, const Paper& paper, int scale, const QDateTime& created)
{
    return pdfDocument(grid, title, paper, scale, created, logoOf(grid.model));
}

} // namespace quill
