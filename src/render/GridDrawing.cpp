#include "GridDrawing.h"

#include "Error.h"
#include "Fonts.h"
#include "GlyphAtlas.h"
#include "JpegEncoder.h"
#include "LogoStamp.h"
#include "PictureCodec.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace quill {
namespace {

void requireMeasured(const ArtGrid& grid)
{
    if (!grid.isMeasured())
        throw std::invalid_argument("drawGrid: the grid was composed without measuring its cells");
}

QImage newPicture(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        throw std::bad_alloc();
    return picture;
}

// Draws the picture's rows top ... top + band.height() - 1 into `band`, pixel for pixel as they
// are in the whole picture: each pixel gets the same background, logo pixel and glyphs in the same
// order. `logo` is ARGB32 premultiplied.
void drawBand(const ArtGrid& grid, const QImage& logo, GlyphAtlas& atlas, int top, QImage& band)
{
    band.fill(grid.background());
    if (top < logo.height()) {
        const int logoRows = std::min(logo.height() - top, band.height());
        const QImage logoPart(logo.constScanLine(top), logo.width(), logoRows, logo.bytesPerLine(), logo.format());
        LogoStamp(band, logoPart, grid.logoKey());
    }

    // The rows of cells whose ink can reach into the band.
    const int pitch = grid.metrics.rowPitch;
    const int reach = atlas.reach();
    const int firstRow = std::max(0, (top - GlyphAtlas::kBoxSize - reach) / pitch);
    const int lastRow = std::min(grid.rows() - 1, (top + band.height() + reach) / pitch);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < grid.columns(); ++column) {
            const QPoint origin = grid.cellOrigin(row, column);
            atlas.draw(band, origin.x(), origin.y() - top, uchar(grid.character(row, column)), grid.colour(row, column));
        }
    }
}

} // namespace

QImage drawGrid(const ArtGrid& grid, const QImage& logo)
{
    if (!grid.hasCells())
        return {};
    requireMeasured(grid);
    QImage art = newPicture(grid.canvasSize());
    GlyphAtlas atlas(drawingFont());
    drawBand(grid, logo.convertToFormat(QImage::Format_ARGB32_Premultiplied), atlas, 0, art);
    return art;
}

QImage drawGrid(const ArtGrid& grid)
{
    return drawGrid(grid, logoOf(grid.model));
}

QByteArray drawGridAsJpeg(const ArtGrid& grid, int dotsPerInch)
{
    if (!grid.hasCells())
        throw errors::savingBitmapFailed();
    requireMeasured(grid);
    // 64 rows: a few MCU rows of the encoder, small enough to stay in the cache.
    constexpr int kBandHeight = 64;
    const QSize size = grid.canvasSize();
    QImage band = newPicture({size.width(), std::min(kBandHeight, size.height())});
    const QImage logo = logoOf(grid.model).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    GlyphAtlas atlas(drawingFont());
    int bandTop = -kBandHeight;
    const auto row = [&](int y) {
        if (y >= bandTop + kBandHeight) {
            bandTop = y;
            drawBand(grid, logo, atlas, bandTop, band);
        }
        return reinterpret_cast<const quint32*>(band.constScanLine(y - bandTop));
    };
    setDotsPerInch(band, dotsPerInch);
    const QByteArray bytes = writeJpeg(JpegRows{size, band.dotsPerMeterX(), band.dotsPerMeterY(), row}, kJpegQuality);
    if (bytes.isEmpty())
        throw errors::savingBitmapFailed();
    return bytes;
}

} // namespace quill
