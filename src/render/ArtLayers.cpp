/*
 * Supplies what outputs need to rebuild the picture from separate layers: the scaled font and its
 * file, the pen position inside a cell, the logo as its own image, and the ink colour with its
 * opacity. Placement is computed from Qt's font metrics plus the raw font tables, and the logo
 * layer is derived from the stamped logo. A font file or table that cannot be read raises an
 * Error.
 */
#include "ArtLayers.h"

#include "Fonts.h"
#include "GlyphAtlas.h"
#include "LogoStamp.h"

#include "Error.h"

#include <QColor>
#include <QFile>
#include <QFontMetricsF>
#include <QRawFont>
#include <algorithm>
#include <cmath>

namespace quill {
namespace {

// TrueType tables are big-endian. The range check also covers a missing table, which arrives as an
// empty array.
quint16 bigEndian16(const QByteArray& table, qsizetype offset)
{
    if (offset < 0 || offset + 2 > table.size())
        throw Error(QStringLiteral("The bundled drawing font has no metrics for its characters."));
    return quint16((uchar(table[offset]) << 8) | uchar(table[offset + 1]));
}

// The advance of "0" in font units from the font's horizontal metrics, as every renderer reads it.
double designAdvance(const QRawFont& font)
{
    const quint32 glyph = font.glyphIndexesForString(QStringLiteral("0")).value(0);
    const QByteArray header = font.fontTable("hhea");
    const QByteArray metrics = font.fontTable("hmtx");
    const quint16 longMetrics = bigEndian16(header, 34);
    // Glyphs beyond the last full entry of hmtx share that entry's advance, as is common in
    // fixed-width fonts. The inner maximum keeps a count of 0 from wrapping around when 1 is
    // subtracted.
    const quint32 entry = std::min<quint32>(glyph, quint32(std::max<int>(longMetrics, 1)) - 1);
    // An entry is 4 bytes, advance first and side bearing second; the result is scaled from font
    // units to pixels.
    return bigEndian16(metrics, qsizetype(entry) * 4) * font.pixelSize() / font.unitsPerEm();
}

} // namespace

QFont scaledDrawingFont(int scale)
{
    QFont font = drawingFont();
    font.setPixelSize(kDrawingPixelSize * scale);
    return font;
}

GlyphPlacement glyphPlacement(int scale)
{
    const QFontMetricsF metrics(scaledDrawingFont(scale));
    GlyphPlacement placement;
    placement.scale = scale;
    placement.boxSize = GlyphAtlas::kBoxSize * scale;
    placement.fontPixelSize = kDrawingPixelSize * scale;
    placement.advance = metrics.horizontalAdvance(QStringLiteral("0"));
    placement.designAdvance = designAdvance(QRawFont::fromFont(scaledDrawingFont(scale)));
    placement.centredPen = {(placement.boxSize - placement.advance) / 2,
                            (placement.boxSize - metrics.height()) / 2 + metrics.ascent()};
    // A centred pen at (2.6, 7.5) is drawn at (2.5, 8): x goes down to a quarter pixel, y to the
    // nearest whole one.
    placement.pen = {std::floor(placement.centredPen.x() * 4) / 4, std::floor(placement.centredPen.y() + 0.5)};
    return placement;
}

QByteArray drawingFontData()
{
    // Must run before the file is opened, since the font lives in those resources.
    registerBundledFonts(); // also makes the resources available
    QFile file(QString::fromLatin1(kDrawingFontFile));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("The bundled font %1 could not be loaded.").arg(file.fileName()));
    return file.readAll();
}

QImage stampedLogo(const ArtGrid& grid, const QImage& logo)
{
    // A logo larger than the canvas is cropped at the right and bottom, not scaled.
    const QSize size(std::min(logo.width(), grid.canvasSize().width()), std::min(logo.height(), grid.canvasSize().height()));
    QImage stamped(size, QImage::Format_ARGB32_Premultiplied);
    stamped.fill(Qt::transparent);
    LogoStamp(stamped, logo, grid.logoKey());
    return stamped;
}

QImage logoLayer(const ArtGrid& grid, const QImage& logo)
{
    // Straight alpha is needed before the loop below: a grey with alpha 0 is not a valid
    // premultiplied colour.
    QImage layer = stampedLogo(grid, logo).convertToFormat(QImage::Format_ARGB32);
    const quint32 key = quint32(grid.logoKey());
    const quint32 clear = (key << 16) | (key << 8) | key;
    for (int y = 0; y < layer.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            // Only fully transparent pixels are 0 here. With key 128 they become 0x00808080, still
            // invisible.
            if (line[x] == 0)
                line[x] = clear;
        }
    }
    return layer;
}

QColor cellInk(quint32 premultiplied)
{
    // Red 64 at alpha 128 becomes about 128 at the same alpha. fromRgba keeps that alpha, which
    // QColor's plain QRgb constructor would ignore.
    return QColor::fromRgba(qUnpremultiply(premultiplied));
}

} // namespace quill
