#include "CellChoice.h"

#include <algorithm>
#include <array>
#include <limits>

namespace quill {
namespace {

// How much more the cell's mean ink counts than each sub-cell's: tone first, the shape among
// glyphs of about the ink (1 made flat glyphs win in light areas and lost 0.05 of tone SSIM;
// 16 measured best of 1, 4, 16 and 64, bench/faithful-bench.sh).
constexpr double kToneWeight = 16.0;
// Diffused ink is held within this much of the field's range, and a cell passes on at most this
// much, so that an area the glyphs cannot reach does not pile up an ever larger debt.
constexpr float kMostCarried = 0.5f;

// Floyd–Steinberg's shares of a cell's error, along the row and on the next row.
struct Diffusion {
    explicit Diffusion(int columns) : current(size_t(columns) + 2, 0.f), next(size_t(columns) + 2, 0.f) {}
    float carried(int column) const { return current[size_t(column) + 1]; }
    // `direction` is +1 along a row walked left to right, -1 right to left.
    void pass(int column, int direction, float error)
    {
        const size_t c = size_t(column) + 1;
        current[c + direction] += error * 7 / 16;
        next[c - direction] += error * 3 / 16;
        next[c] += error * 5 / 16;
        next[c + direction] += error * 1 / 16;
    }
    void nextRow()
    {
        std::swap(current, next);
        std::fill(next.begin(), next.end(), 0.f);
    }
    std::vector<float> current;
    std::vector<float> next;
};

float held(float ink)
{
    return std::clamp(ink, -kMostCarried, 1.0f + kMostCarried);
}

} // namespace

InkField inkFieldOf(PixelView picture, Channel channel, bool lightOnDark)
{
    InkField field;
    if (picture.isEmpty())
        return field;
    field.width = picture.width;
    field.height = picture.height;
    field.ink.resize(size_t(field.width) * size_t(field.height));
    std::array<float, 256> inkOf{};
    for (int v = 0; v < 256; ++v)
        inkOf[size_t(v)] = float(inkWanted(quint8(v), lightOnDark));
    float* out = field.ink.data();
    for (int y = 0; y < picture.height; ++y) {
        const quint32* pixels = picture.row(y);
        for (int x = 0; x < picture.width; ++x)
            *out++ = inkOf[channelValue(pixels[x], channel)];
    }
    return field;
}

QByteArray chooseCharacters(const InkField& field, int columns, int rows, CellMetrics metrics, const GlyphInkSet& set,
                            const RampTable& ramp, CellChoice choice, bool lightOnDark)
{
    QByteArray characters(qsizetype(columns) * rows, ' ');
    if (columns <= 0 || rows <= 0 || set.isEmpty())
        return characters;
    const double densest = set.densest() > 0 ? set.densest() : 1.0;
    std::array<double, 256> inkOf{}; // relative ink of every character of the set
    for (const GlyphInk& glyph : set.glyphs)
        inkOf[uchar(glyph.character)] = glyph.ink / densest;
    std::vector<std::array<double, kShapeParts>> shapes;
    for (const GlyphInk& glyph : set.glyphs) {
        std::array<double, kShapeParts> shape = glyph.shape;
        for (double& part : shape)
            part /= densest;
        shapes.push_back(shape);
    }

    Diffusion diffusion(columns);
    for (int row = 0; row < rows; ++row) {
        const bool leftToRight = row % 2 == 0 || !choice.diffusion;
        const int direction = leftToRight ? 1 : -1;
        for (int step = 0; step < columns; ++step) {
            const int column = leftToRight ? step : columns - 1 - step;
            const float carried = choice.diffusion ? diffusion.carried(column) : 0.f;
            char chosen = ' ';
            double target = 0;
            if (choice.shape) {
                const float* window = field.row(row * metrics.rowPitch) + column * metrics.cellWidth;
                std::array<double, kShapeParts> wanted = shapeOf(window, field.width, metrics.cellWidth, metrics.rowPitch);
                double mean = 0;
                for (double& part : wanted) {
                    part += carried;
                    mean += part;
                }
                mean /= kShapeParts;
                target = mean;
                double best = std::numeric_limits<double>::max();
                for (size_t g = 0; g < shapes.size(); ++g) {
                    const double toneError = inkOf[uchar(set.glyphs[g].character)] - mean;
                    double cost = kToneWeight * kShapeParts * toneError * toneError;
                    for (int part = 0; part < kShapeParts; ++part) {
                        const double error = shapes[g][size_t(part)] - wanted[size_t(part)];
                        cost += error * error;
                    }
                    if (cost < best) {
                        best = cost;
                        chosen = set.glyphs[g].character;
                    }
                }
            } else {
                target = held(field.row(row)[column] + carried);
                chosen = ramp[valueForInk(target, lightOnDark)];
            }
            characters[qsizetype(row) * columns + column] = chosen;
            if (choice.diffusion)
                diffusion.pass(column, direction, std::clamp(float(target - inkOf[uchar(chosen)]), -kMostCarried, kMostCarried));
        }
        if (choice.diffusion)
            diffusion.nextRow();
    }
    return characters;
}

} // namespace quill
