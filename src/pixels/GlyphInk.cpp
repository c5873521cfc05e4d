/*
 * Converts channel values to wanted ink and back through linear light, and matches that ink to a
 * set's glyphs. inkRamp asks inkWanted for each value's ink and searches the whole set for the
 * nearest, measured against densest(). shapeOf averages a window of ink into the same layout as
 * GlyphInk::shape.
 */
#include "GlyphInk.h"

#include "LinearLight.h"

#include <algorithm>
#include <cmath>

namespace quill {

double GlyphInkSet::densest() const
{
    // Stays 0 for an empty or all-blank set, so callers must check before dividing by it.
    double most = 0;
    for (const GlyphInk& glyph : glyphs)
        most = std::max(most, glyph.ink);
    return most;
}

QByteArray GlyphInkSet::characters() const
{
    QByteArray list;
    for (const GlyphInk& glyph : glyphs)
        list.append(glyph.character);
    return list;
}

double inkWanted(quint8 value, bool lightOnDark)
{
    const double light = linearLight(value);
    return lightOnDark ? light : 1.0 - light;
}

quint8 valueForInk(double ink, bool lightOnDark)
{
    const double clamped = std::clamp(ink, 0.0, 1.0);
    return encodedLight(float(lightOnDark ? clamped : 1.0 - clamped));
}

RampTable inkRamp(const GlyphInkSet& set, bool lightOnDark)
{
    RampTable table;
    table.fill(' ');
    const double densest = set.densest();
    if (set.isEmpty())
        return table;
    for (int value = 0; value < 256; ++value) {
        const double wanted = inkWanted(quint8(value), lightOnDark);
        // Above any distance between two inks in 0..1, so the first glyph always replaces the
        // space; on a tie the earlier glyph stays.
        double best = 2;
        for (const GlyphInk& glyph : set.glyphs) {
            const double relative = densest > 0 ? glyph.ink / densest : 0;
            const double distance = std::abs(relative - wanted);
            if (distance < best) {
                best = distance;
                table[size_t(value)] = glyph.character;
            }
        }
    }
    return table;
}

std::array<double, kShapeParts> shapeOf(const float* ink, qsizetype stride, int cellWidth, int rowPitch)
{
    std::array<double, kShapeParts> parts{};
    for (int row = 0; row < kShapeRows; ++row) {
        // Integer bounds make neighbouring bands meet without gap or overlap: a rowPitch of 8
        // gives rows 0-1, 2-4 and 5-7.
        const int top = row * rowPitch / kShapeRows;
        const int bottom = (row + 1) * rowPitch / kShapeRows;
        for (int column = 0; column < kShapeColumns; ++column) {
            const int left = column * cellWidth / kShapeColumns;
            const int right = (column + 1) * cellWidth / kShapeColumns;
            double sum = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                    sum += ink[y * stride + x];
            // Zero when the window has fewer pixels than sub-cells across or down: with cellWidth
            // 1 the left column is empty.
            const int area = (bottom - top) * (right - left);
            parts[size_t(row * kShapeColumns + column)] = area > 0 ? sum / area : 0;
        }
    }
    return parts;
}

} // namespace quill
