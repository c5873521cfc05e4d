#pragma once

#include <QFont>
#include <QImage>
#include <array>
#include <optional>
#include <vector>

namespace quill {

// Draws one 8-bit character per cell, centred in a 10 x 10 box and not clipped to it, exactly as
// QPainter::drawText would, but from glyph tiles rendered once per character: the tile holds the
// glyph's coverage, and each cell composites it with the raster engine's source-over arithmetic.
// Scaled pictures use a larger box (and a font as many times larger).
class GlyphAtlas {
public:
    static constexpr int kBoxSize = 10;

    explicit GlyphAtlas(QFont font, int boxSize = kBoxSize);

    // Composites `character` (Latin-1) into `canvas` (ARGB32 premultiplied) with the box's top-left
    // corner at (x, y), in the premultiplied colour `colour`; pixels outside the canvas are skipped.
    void draw(QImage& canvas, int x, int y, unsigned char character, quint32 colour);

    // How far a glyph's ink may reach outside its box, on any side.
    int reach() const { return padding_; }

private:
    struct Tile {
        int left = 0; // ink bounds relative to the box's top-left corner
        int top = 0;
        int width = 0;
        int height = 0;
        std::vector<quint8> coverage; // width x height
    };

    const Tile& tile(unsigned char character);
    Tile renderTile(unsigned char character) const;

    QFont font_;
    int boxSize_;
    int padding_; // room around the box for ink that reaches outside it
    std::array<std::optional<Tile>, 256> tiles_;
};

} // namespace quill
