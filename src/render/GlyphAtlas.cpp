/*
 * Renders a character in white on a transparent tile the first time it is drawn, keeps only the
 * alpha inside its ink bounds, and reuses that coverage for later cells in any colour. Drawing
 * clips the tile to the canvas, then blends pixel by pixel. Because drawing fills the cache, one
 * atlas must not be used from several threads at once without a lock.
 */
#include "GlyphAtlas.h"

#include <QPainter>
#include <algorithm>

namespace quill {
namespace {


// The raster engine's own byte multiplication, so that tiles composite to the same pixels.
inline quint32 byteMul(quint32 x, quint32 a)
{
    // Two channels are scaled at once, each in a 16-bit lane, as x * a / 255 rounded: 255 * 128 =
    // 32640, plus 127 and 128, shifted right by 8, gives 128.
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

inline void blendCoverage(quint32& dst, quint32 colour, quint32 coverage)
{
    if (coverage == 255) {
        if (colour >= 0xff000000u)
            dst = colour;
        else if (colour != 0)
            dst = colour + byteMul(dst, 255 - (colour >> 24));
        return;
    }
    if (colour == 0)
        return;
    const quint32 source = byteMul(colour, coverage);
    // Source-over on premultiplied values: an opaque colour at coverage 128 has source alpha 128,
    // so the old pixel keeps 127/255 of itself.
    dst = source + byteMul(dst, 255 - (source >> 24));
}

} // namespace

// Room around a 10-pixel box for ink that reaches outside it; larger boxes get as much more.
GlyphAtlas::GlyphAtlas(QFont font, int boxSize)
    : font_(std::move(font)), boxSize_(boxSize), padding_(boxSize * 8 / kBoxSize)
{
}

GlyphAtlas::Tile GlyphAtlas::renderTile(unsigned char character) const
{
    const int tileSize = boxSize_ + 2 * padding_;
    QImage image(tileSize, tileSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        painter.setFont(font_);
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(QRectF(padding_, padding_, boxSize_, boxSize_), Qt::AlignCenter | Qt::TextDontClip,
                         QString(QChar(character)));
    }

    // The bounds start inverted, so right stays -1 when no pixel has ink.
    int left = tileSize, top = tileSize, right = -1, bottom = -1;
    for (int y = 0; y < tileSize; ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < tileSize; ++x) {
            if (line[x] == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }

    Tile tile;
    if (right < 0)
        return tile; // a blank character
    // Can be negative: with a padding of 8, ink starting at column 6 gives left = -2.
    tile.left = left - padding_;
    tile.top = top - padding_;
    tile.width = right - left + 1;
    tile.height = bottom - top + 1;
    tile.coverage.resize(size_t(tile.width) * tile.height);
    for (int y = 0; y < tile.height; ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(top + y));
        for (int x = 0; x < tile.width; ++x)
            tile.coverage[size_t(y) * tile.width + x] = quint8(line[left + x] >> 24); // white: alpha = coverage
    }
    return tile;
}

const GlyphAtlas::Tile& GlyphAtlas::tile(unsigned char character)
{
    // An empty slot means not rendered yet; a blank character fills its slot with a zero-sized
    // tile, so it is not rendered again.
    std::optional<Tile>& slot = tiles_[character];
    if (!slot)
        slot = renderTile(character);
    return *slot;
}

void GlyphAtlas::draw(QImage& canvas, int x, int y, unsigned char character, quint32 colour)
{
    const Tile& glyph = tile(character);
    const int x0 = x + glyph.left;
    const int y0 = y + glyph.top;
    // Clips in tile coordinates: x0 = -3 skips the first three columns, and x0 = 95 on a canvas
    // 100 wide stops after five.
    const int fromX = std::max(0, -x0);
    const int fromY = std::max(0, -y0);
    const int toX = std::min(glyph.width, canvas.width() - x0);
    const int toY = std::min(glyph.height, canvas.height() - y0);
    if (fromX >= toX || fromY >= toY)
        return;
    uchar* const bits = canvas.bits(); // one detach check per cell rather than one per row
    const qsizetype stride = canvas.bytesPerLine();
    for (int ty = fromY; ty < toY; ++ty) {
        auto* target = reinterpret_cast<quint32*>(bits + (y0 + ty) * stride) + x0;
        const quint8* coverage = glyph.coverage.data() + size_t(ty) * glyph.width;
        for (int tx = fromX; tx < toX; ++tx) {
            if (coverage[tx] != 0)
                blendCoverage(target[tx], colour, coverage[tx]);
        }
    }
}

} // namespace quill
