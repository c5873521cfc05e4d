#include "GridDrawing.h"

#include "Error.h"
#include "Fonts.h"
#include "GlyphAtlas.h"
#include "JpegEncoder.h"
#include "LogoStamp.h"
#include "PictureCodec.h"
#include "PngEncoder.h"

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

namespace {

// The picture's rows drawn a band at a time into one reused band, for an encoder that reads
// them in order.
class BandedRows {
public:
    BandedRows(const ArtGrid& grid, int dotsPerInch)
        : grid_(grid), size_(grid.canvasSize()), band_(newPicture({size_.width(), std::min(kBandHeight, size_.height())})),
          logo_(logoOf(grid.model).convertToFormat(QImage::Format_ARGB32_Premultiplied)), atlas_(drawingFont())
    {
        setDotsPerInch(band_, dotsPerInch);
    }
    QSize size() const { return size_; }
    const QImage& band() const { return band_; }
    const quint32* row(int y)
    {
        if (y >= bandTop_ + kBandHeight) {
            bandTop_ = y;
            drawBand(grid_, logo_, atlas_, bandTop_, band_);
        }
        return reinterpret_cast<const quint32*>(band_.constScanLine(y - bandTop_));
    }

private:
    // 64 rows: a few MCU rows of the JPEG encoder, small enough to stay in the cache.
    static constexpr int kBandHeight = 64;
    const ArtGrid& grid_;
    QSize size_;
    QImage band_;
    QImage logo_;
    GlyphAtlas atlas_;
    int bandTop_ = -kBandHeight;
};

void requireDrawable(const ArtGrid& grid)
{
    if (!grid.hasCells())
        throw errors::savingBitmapFailed();
    requireMeasured(grid);
}

} // namespace

QByteArray drawGridAsJpeg(const ArtGrid& grid, int dotsPerInch)
{
    requireDrawable(grid);
    BandedRows rows(grid, dotsPerInch);
    const QByteArray bytes = writeJpeg(JpegRows{rows.size(), rows.band().dotsPerMeterX(), rows.band().dotsPerMeterY(),
                                                [&](int y) { return rows.row(y); }},
                                       kJpegQuality);
    if (bytes.isEmpty())
        throw errors::savingBitmapFailed();
    return bytes;
}

QByteArray drawGridAsPng(const ArtGrid& grid, int dotsPerInch)
{
    requireDrawable(grid);
    {
        BandedRows rows(grid, dotsPerInch);
        const QByteArray bytes = writeOpaquePng(OpaqueRows{rows.size(), rows.band().dotsPerMeterX(), rows.band().dotsPerMeterY(),
                                                           [&](int y) { return rows.row(y); }});
        if (!bytes.isEmpty())
            return bytes;
    }
    QImage picture = drawGrid(grid);
    setDotsPerInch(picture, dotsPerInch);
    return encodePng(picture);
}

} // namespace quill
