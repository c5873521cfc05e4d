/*
 * Writes finished art as HTML pages and as terminal text. Both pages hold a style sheet and one
 * pre element, with rows parted by line feeds and, in coloured art, a span around each run of
 * cells. Letters and titles pass through the same escaping, which gives out ASCII alone, so the
 * pages do not depend on how the art's bytes are encoded. For the terminal, ansiText converts the
 * grid to cells and leaves the sequences to terminalText.
 */
#include "ArtExport.h"

#include "CellRuns.h"
#include "Fonts.h"

#include <QList>

namespace quill {
namespace {

// Every colour on the page: opaque, written #RRGGBB.
QByteArray cssColour(quint32 colour)
{
    // The alpha byte is masked off and short numbers are padded: 0xFF0000EE gives ee, then 0000ee,
    // then #0000EE.
    return '#' + QByteArray::number(colour & 0xFFFFFF, 16).rightJustified(6, '0').toUpper();
}

bool isControl(uchar character)
{
    return character < 0x20 || character == 0x7F || (character >= 0x80 && character < 0xA0);
}


// The colour of cell i as shown: the cell's colour over the background.
quint32 cellColour(const ArtGrid& grid, qsizetype i)
{
    return shownColour(grid.colours[size_t(i)], grid.background());
}

} // namespace

QByteArray htmlCharacter(char character)
{
    // Through uchar, since char may be signed: 0xE9 must read as 233, not as a negative number.
    const auto code = uchar(character);
    // A control character becomes a blank rather than nothing, so its cell keeps its place and the
    // row stays aligned.
    if (isControl(code))
        return QByteArrayLiteral(" ");
    switch (character) {
    case '&': return QByteArrayLiteral("&amp;");
    case '<': return QByteArrayLiteral("&lt;");
    case '>': return QByteArrayLiteral("&gt;");
    case '"': return QByteArrayLiteral("&quot;");
    default: break;
    }
    // Only 0xA0 and up get here, as 0x80..0x9F are blanks by now. The page is declared UTF-8,
    // where a lone Latin-1 byte would be invalid, so 0xE9 is written as the reference for 233.
    if (code >= 0x80)
        return "&#" + QByteArray::number(code) + ';';
    return QByteArray(1, character);
}

QByteArray htmlText(const QString& text)
{
    QByteArray escaped;
    // By code points, so a character beyond 16 bits becomes one reference, not two for the halves
    // of a surrogate pair.
    for (const char32_t codePoint : text.toUcs4()) {
        if (codePoint < 0xA0)
            escaped += htmlCharacter(char(uchar(codePoint)));
        else
            escaped += "&#" + QByteArray::number(quint32(codePoint)) + ';';
    }
    return escaped;
}

QByteArray htmlPage(const ArtGrid& grid, const QString& title)
{
    // Monospace fonts advance 0.6 em: the letter spacing makes up the rest of the picture's cell.
    const double letterSpacing = grid.metrics.cellWidth - 0.6 * kDrawingPixelSize;
    const bool coloured = grid.model.colouredCells;
    const auto shownColours = [&](qsizetype i) { return cellColour(grid, i); };
    QByteArray page;
    // An estimate that spares most regrowing, not a limit: 80 x 40 coloured cells reserve 3200 *
    // 32 + 1024 = 103,424 bytes.
    page.reserve(qsizetype(grid.rows()) * grid.columns() * (coloured ? 32 : 2) + 1024);
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
            "<meta name=\"generator\" content=\"quillmark-convert\"/>\n<title>"
            + htmlText(title) + "</title>\n<style>\n"
            "html,body{margin:0;padding:0;background:" + cssColour(grid.background()) + "}\n"
            "pre{margin:0;padding:0;font:bold " + QByteArray::number(kDrawingPixelSize) + "px/"
            + QByteArray::number(grid.metrics.rowPitch) + "px \"Liberation Mono\",Cousine,\"Courier New\",Courier,"
            "monospace;letter-spacing:" + QByteArray::number(letterSpacing, 'g', 4) + "px;color:" + cssColour(grid.model.ink) + ";"
            "font-kerning:none;font-variant-ligatures:none}\n"
            "</style>\n</head>\n<body>\n<pre>";
    for (int row = 0; row < grid.rows(); ++row) {
        // The break goes before each row but the first, so the art neither starts nor ends with an
        // empty line.
        if (row > 0)
            page += '\n';
        // The run's first cell gives the colour of the whole span. Uncoloured art gets no spans:
        // its letters take the ink set on the pre element.
        forEachRun(grid, row, shownColours, [&](qsizetype first, qsizetype end) {
            if (coloured)
                page += "<span style=\"color:" + cssColour(cellColour(grid, first)) + "\">";
            for (qsizetype i = first; i < end; ++i)
                page += htmlCharacter(grid.characters[i]);
            if (coloured)
                page += "</span>";
        });
    }
    page += "</pre>\n</body>\n</html>\n";
    return page;
}

QByteArray htmlCellsPage(const CellArt& art, const QString& title)
{
    // Monospace fonts advance 0.6 em: 10 px letters on 12 px lines make cells 6 x 12.
    QByteArray page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
                      "<meta name=\"generator\" content=\"quillmark-convert\"/>\n<title>"
                      + htmlText(title) + "</title>\n<style>\n"
                      "html,body{margin:0;padding:0;background:#000000}\n"
                      "pre{margin:0;padding:0;font:10px/12px \"DejaVu Sans Mono\",\"Liberation Mono\",monospace;"
                      "font-kerning:none;font-variant-ligatures:none}\n"
                      // The paper fills the whole line, not only the letters' height.
                      "span{display:inline-block;height:12px;vertical-align:top}\n"
                      "</style>\n</head>\n<body>\n<pre>";
    for (int row = 0; row < art.rows; ++row) {
        if (row > 0)
            page += '\n';
        for (int column = 0; column < art.columns;) {
            const qsizetype first = art.index(row, column);
            // Starting one past the column, each pass takes at least one cell, so the loop ends. A
            // change of either ink or paper closes the run.
            int end = column + 1;
            while (end < art.columns && art.ink[size_t(art.index(row, end))] == art.ink[size_t(first)]
                   && art.paper[size_t(art.index(row, end))] == art.paper[size_t(first)])
                ++end;
            page += "<span style=\"color:" + cssColour(art.ink[size_t(first)]) + ";background:"
                    + cssColour(art.paper[size_t(first)]) + "\">";
            for (int i = column; i < end; ++i) {
                const char32_t symbol = art.symbols[size_t(art.index(row, i))];
                // Below 0xA0 the symbol fits the char that htmlCharacter takes; larger ones become
                // decimal references, such as 9600 for U+2580.
                page += symbol < 0xA0 ? htmlCharacter(char(symbol)) : "&#" + QByteArray::number(quint32(symbol)) + ';';
            }
            page += "</span>";
            column = end;
        }
    }
    page += "</pre>\n</body>\n</html>\n";
    return page;
}

QByteArray ansiText(const ArtGrid& grid)
{
    // Full depth whatever the terminal: colourDepthFor is not asked here.
    return terminalText(cellArtOf(grid), ColourDepth::Full);
}

} // namespace quill
