#include "SvgExport.h"

#include "ArtExport.h"
#include "ArtLayers.h"
#include "CellRuns.h"
#include "Fonts.h"
#include "FontSubset.h"
#include "LogoStamp.h"
#include "PictureCodec.h"

#include <QColor>
#include <algorithm>
#include <stdexcept>

namespace quill {
namespace {

QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 10);
}

QByteArray hexColour(const QColor& colour)
{
    return colour.name(QColor::HexRgb).toUpper().toLatin1();
}

// fill, and fill-opacity when the colour is not opaque.
QByteArray fillAttributes(quint32 premultiplied)
{
    const QColor ink = cellInk(premultiplied);
    QByteArray attributes = "fill=\"" + hexColour(ink) + '"';
    if (ink.alpha() != 255)
        attributes += " fill-opacity=\"" + number(ink.alpha() / 255.0) + '"';
    return attributes;
}

// The drawing font with the outlines of the grid's characters only (controls show as spaces).
QByteArray embeddedFont(const ArtGrid& grid)
{
    bool used[256] = {};
    for (const char character : grid.characters)
        used[uchar(character)] = true;
    QString characters = QStringLiteral(" ");
    for (int code = 0x21; code < 256; ++code)
        if (used[code] && code != 0x7F && (code < 0x80 || code >= 0xA0))
            characters += QChar(code);
    return subsetFont(drawingFontData(), characters).data;
}

// Readers that take only the first of a span's x positions (librsvg) place the rest by the font's
// advance and the letter spacing; when the viewer lacks the font, a span of this many cells drifts
// by at most seven times the difference between the two fonts' advances.
constexpr qsizetype kCellsPerSpan = 8;

void writeSpan(QByteArray& svg, const ArtGrid& grid, qsizetype start, qsizetype first, qsizetype end)
{
    svg += "<tspan x=\"";
    for (qsizetype i = first; i < end; ++i) {
        if (i > first)
            svg += ' ';
        svg += QByteArray::number((i - start) * grid.metrics.cellWidth);
    }
    svg += '"';
    if (grid.model.colouredCells)
        svg += ' ' + fillAttributes(grid.colours[size_t(first)]);
    svg += '>';
    for (qsizetype i = first; i < end; ++i)
        svg += htmlCharacter(grid.characters[i]);
    svg += "</tspan>";
}

// One <text> per row, every character at its cell (a position each); whitespace kept on the
// element itself, as browsers do not take it from the root.
void writeRow(QByteArray& svg, const ArtGrid& grid, int row)
{
    svg += "<text y=\"" + QByteArray::number(row * grid.metrics.rowPitch) + "\" xml:space=\"preserve\">";
    const qsizetype start = grid.index(row, 0);
    const auto runKey = [&](qsizetype i) { return grid.model.colouredCells ? grid.colours[size_t(i)] : 0u; };
    forEachRun(grid, row, runKey, [&](qsizetype first, qsizetype end) {
        for (qsizetype from = first; from < end; from += kCellsPerSpan)
            writeSpan(svg, grid, start, from, std::min(end, from + kCellsPerSpan));
    });
    svg += "</text>\n";
}

} // namespace

QByteArray svgDocument(const ArtGrid& grid, const QString& title, int scale, const QImage& logo)
{
    if (!grid.hasCells())
        return {};
    if (!grid.isMeasured())
        throw std::invalid_argument("svgDocument: the grid was composed without measuring its cells");

    const QSize size = grid.canvasSize();
    // The pen as the picture at this scale has it, in the cells' units.
    const GlyphPlacement placement = glyphPlacement(scale);
    const QPointF pen = placement.pen / scale;
    const QImage stamped = logoLayer(grid, logo);

    QByteArray svg;
    svg.reserve(qsizetype(grid.rows()) * grid.columns() * (grid.model.colouredCells ? 36 : 7) + 64 * 1024);
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" "
           "width=\"" + QByteArray::number(size.width() * scale) + "\" height=\"" + QByteArray::number(size.height() * scale)
           + "\" viewBox=\"0 0 " + QByteArray::number(size.width()) + ' ' + QByteArray::number(size.height())
           + "\" xml:space=\"preserve\">\n<title>" + htmlText(title) + "</title>\n"
           "<defs><style>@font-face{font-family:\"Liberation Mono\";font-weight:bold;"
           "src:url(data:font/ttf;base64," + embeddedFont(grid).toBase64() + ") format(\"truetype\")}"
           "text{white-space:pre}</style></defs>\n"
           "<rect width=\"" + QByteArray::number(size.width()) + "\" height=\"" + QByteArray::number(size.height())
           + "\" fill=\"" + hexColour(QColor::fromRgba(grid.background())) + "\"/>\n";
    if (!stamped.isNull())
        svg += "<image width=\"" + QByteArray::number(stamped.width()) + "\" height=\""
               + QByteArray::number(stamped.height()) + "\" image-rendering=\"optimizeSpeed\" "
               "xlink:href=\"data:image/png;base64," + encodePng(stamped).toBase64() + "\"/>\n";
    svg += "<g font-family=\"'Liberation Mono',monospace\" font-weight=\"bold\" font-size=\""
           + QByteArray::number(kDrawingPixelSize) + "\" letter-spacing=\""
           + number(grid.metrics.cellWidth - placement.designAdvance / scale) + "\" transform=\"translate("
           + number(pen.x()) + ' ' + number(pen.y()) + ")\"";
    if (!grid.model.colouredCells)
        svg += ' ' + fillAttributes(grid.model.ink);
    svg += ">\n";
    for (int row = 0; row < grid.rows(); ++row)
        writeRow(svg, grid, row);
    svg += "</g>\n</svg>\n";
    return svg;
}

QByteArray svgDocument(const ArtGrid& grid, const QString& title, int scale)
{
    return svgDocument(grid, title, scale, logoOf(grid.model));
}

} // namespace quill
