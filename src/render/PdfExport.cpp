#include "PdfExport.h"

#include "ArtLayers.h"
#include "Error.h"
#include "Fonts.h"
#include "LogoStamp.h"

#include <QBuffer>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <algorithm>
#include <stdexcept>

namespace quill {
namespace {

QPageSize pageSize(QSize artSize, Paper paper, int scale)
{
    switch (paper) {
    case Paper::Art: break;
    case Paper::A4: return QPageSize(QPageSize::A4);
    case Paper::A3: return QPageSize(QPageSize::A3);
    case Paper::Letter: return QPageSize(QPageSize::Letter);
    }
    return QPageSize(artSize * scale, QString(), QPageSize::ExactMatch);
}

// Control characters draw nothing in the picture; the font would show them as boxes.
QChar shownCharacter(char character)
{
    const auto code = uchar(character);
    const bool control = code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0);
    return control ? QChar(u' ') : QChar(code);
}

// The characters of cells first .. last - 1 of one row, each at its cell's pen position.
QGlyphRun glyphRun(const QRawFont& font, const ArtGrid& grid, int row, int first, int last, QPointF pen)
{
    QString text;
    for (int column = first; column < last; ++column)
        text += shownCharacter(grid.character(row, column));
    QList<quint32> glyphs = font.glyphIndexesForString(text);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    for (int column = first; column < last; ++column)
        positions.append(QPointF(grid.cellOrigin(row, column)) + pen);
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    return run;
}

} // namespace

PdfPlacement pdfPlacement(QSize artSize, Paper paper, int scale)
{
    PdfPlacement placement;
    if (paper == Paper::Art) {
        placement.page = QSizeF(artSize * scale);
        placement.art = QRectF(QPointF(0, 0), placement.page);
        return placement;
    }
    QSizeF page = pageSize(artSize, paper, scale).size(QPageSize::Point);
    if ((artSize.width() > artSize.height()) != (page.width() > page.height()))
        page.transpose();
    const QSizeF room(page.width() - 2 * kPaperMarginPoints, page.height() - 2 * kPaperMarginPoints);
    const double factor = std::min(room.width() / artSize.width(), room.height() / artSize.height());
    const QSizeF art = QSizeF(artSize) * factor;
    placement.page = page;
    placement.art = QRectF(QPointF((page.width() - art.width()) / 2, (page.height() - art.height()) / 2), art);
    return placement;
}

QByteArray pdfDocument(const ArtGrid& grid, const QString& title, Paper paper, int scale, const QImage& logo)
{
    if (!grid.hasCells())
        return {};
    if (!grid.isMeasured())
        throw std::invalid_argument("pdfDocument: the grid was composed without measuring its cells");

    const QSize size = grid.canvasSize();
    const PdfPlacement placement = pdfPlacement(size, paper, scale);
    // On the art-sized page the pen is where the picture at this scale has it; on paper the art is
    // fitted to no scale of its own, and the picture's own places serve.
    const int pictureScale = paper == Paper::Art ? scale : 1;
    const QPointF pen = glyphPlacement(pictureScale).pen / pictureScale;
    const QRawFont font = QRawFont::fromFont(drawingFont());
    if (!font.isValid())
        throw Error(QStringLiteral("The bundled font %1 could not be loaded.").arg(QString::fromLatin1(kDrawingFontFile)));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72); // one unit is one point
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("quillmark-convert"));
        const QPageSize page(placement.page, QPageSize::Point, QString(), QPageSize::ExactMatch);
        if (!writer.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF())))
            throw Error(QStringLiteral("The PDF page could not be set up."));
        QPainter painter;
        if (!painter.begin(&writer))
            throw Error(QStringLiteral("The PDF could not be started."));
        painter.setRenderHint(QPainter::LosslessImageRendering); // the logo's pixels, not a JPEG of them
        painter.translate(placement.art.topLeft());
        painter.scale(placement.art.width() / size.width(), placement.art.height() / size.height());
        // The picture ends at its edges: ink that reaches past them is not drawn on a paper's margin.
        painter.setClipRect(QRect(QPoint(0, 0), size));
        painter.fillRect(QRect(QPoint(0, 0), size), QColor::fromRgba(grid.background()));
        // The logo's rectangle as the picture has it before the characters: the stamped pixels on
        // the background, opaque, so that no reader has a mask to smooth.
        QImage logoArea = stampedLogo(grid, logo);
        if (!logoArea.isNull()) {
            QImage opaque(logoArea.size(), QImage::Format_RGB32);
            opaque.fill(grid.background());
            QPainter(&opaque).drawImage(0, 0, logoArea);
            painter.drawImage(QPoint(0, 0), opaque);
        }
        for (int row = 0; row < grid.rows(); ++row) {
            for (int first = 0; first < grid.columns();) {
                int last = first + 1;
                while (last < grid.columns() && grid.colour(row, last) == grid.colour(row, first))
                    ++last;
                painter.setPen(cellInk(grid.colour(row, first)));
                painter.drawGlyphRun(QPointF(0, 0), glyphRun(font, grid, row, first, last, pen));
                first = last;
            }
        }
        if (!painter.end())
            throw Error(QStringLiteral("The PDF could not be finished."));
    }
    return buffer.data();
}

QByteArray pdfDocument(const ArtGrid& grid, const QString& title, Paper paper, int scale)
{
    return pdfDocument(grid, title, paper, scale, logoOf(grid.model));
}

} // namespace quill
