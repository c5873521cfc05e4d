#include "GlyphInkMeasure.h"

#include "Fonts.h"
#include "GlyphAtlas.h"
#include "LinearLight.h"

#include <QImage>
#include <algorithm>

namespace quill {
namespace {

// A page is this many cells a side: the middle cell's window then has every glyph that reaches
// into it drawn around it.
constexpr int kPageCells = 7;

// The ink of a drawn pixel: its darkness on white, or its light on black (luminance, linear).
float inkOf(quint32 pixel, bool lightOnDark)
{
    const float light = 0.2126f * linearLight(quint8(pixel >> 16)) + 0.7152f * linearLight(quint8(pixel >> 8))
                      + 0.0722f * linearLight(quint8(pixel));
    return lightOnDark ? light : 1.0f - light;
}

bool isLightOnDark(quint32 background)
{
    return inkOf(background, false) > 0.5f;
}

// The ink of each pixel of `picture`'s `width` x `height` window at (left, top), row by row.
std::vector<float> windowInk(const QImage& picture, int left, int top, int width, int height, bool lightOnDark)
{
    std::vector<float> ink(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const quint32*>(picture.constScanLine(top + y)) + left;
        for (int x = 0; x < width; ++x)
            ink[size_t(y) * width + x] = inkOf(line[x], lightOnDark);
    }
    return ink;
}

double meanOf(const std::vector<float>& values)
{
    double sum = 0;
    for (const float value : values)
        sum += value;
    return values.empty() ? 0 : sum / double(values.size());
}

} // namespace

QPoint glyphWindowOffset(CellMetrics metrics)
{
    return {(GlyphAtlas::kBoxSize - metrics.cellWidth + 1) / 2, (GlyphAtlas::kBoxSize - metrics.rowPitch + 1) / 2};
}

GlyphInkSet measureGlyphInk(QByteArrayView characters, quint32 ink, quint32 background, CellMetrics metrics)
{
    GlyphInkSet set;
    if (metrics.cellWidth <= 0 || metrics.rowPitch <= 0)
        return set;
    const bool lightOnDark = isLightOnDark(background);
    const QPoint offset = glyphWindowOffset(metrics);
    GlyphAtlas atlas(drawingFont());
    const int reach = atlas.reach();
    const int pageWidth = kPageCells * metrics.cellWidth + GlyphAtlas::kBoxSize + 2 * reach;
    const int pageHeight = kPageCells * metrics.rowPitch + GlyphAtlas::kBoxSize + 2 * reach;
    QImage page(pageWidth, pageHeight, QImage::Format_ARGB32_Premultiplied);
    const int loneSize = GlyphAtlas::kBoxSize + 2 * reach;
    QImage lone(loneSize, loneSize, QImage::Format_ARGB32_Premultiplied);

    std::array<bool, 256> seen{};
    for (const char character : characters) {
        const uchar code = uchar(character);
        if (seen[code])
            continue;
        seen[code] = true;

        page.fill(background);
        for (int row = 0; row < kPageCells; ++row)
            for (int column = 0; column < kPageCells; ++column)
                atlas.draw(page, reach + column * metrics.cellWidth, reach + row * metrics.rowPitch, code, ink);
        const int middle = kPageCells / 2;
        GlyphInk glyph;
        glyph.character = character;
        glyph.ink = meanOf(windowInk(page, reach + middle * metrics.cellWidth + offset.x(),
                                     reach + middle * metrics.rowPitch + offset.y(), metrics.cellWidth,
                                     metrics.rowPitch, lightOnDark));

        lone.fill(background);
        atlas.draw(lone, reach, reach, code, ink);
        const std::vector<float> window = windowInk(lone, reach + offset.x(), reach + offset.y(), metrics.cellWidth,
                                                    metrics.rowPitch, lightOnDark);
        glyph.shape = shapeOf(window.data(), metrics.cellWidth, metrics.cellWidth, metrics.rowPitch);
        // The window's parts scaled to the page's ink: what the glyph puts into its neighbours'
        // windows counts where the glyph is.
        double mean = 0;
        for (const double part : glyph.shape)
            mean += part;
        mean /= kShapeParts;
        for (double& part : glyph.shape)
            part = mean > 0 ? part * glyph.ink / mean : glyph.ink;
        set.glyphs.push_back(glyph);
    }
    std::stable_sort(set.glyphs.begin(), set.glyphs.end(),
                     [](const GlyphInk& a, const GlyphInk& b) { return a.ink < b.ink; });
    return set;
}

} // namespace quill
