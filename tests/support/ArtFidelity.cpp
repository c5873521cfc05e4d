/*
 * Scores how closely a drawing made of characters resembles a photo. drawRows paints the
 * characters, and densestInk measures the darkest even tone (or brightest, for light on dark) that
 * a character set can give under the same layout. scoresOf takes that figure to stretch the
 * drawing's tones to the full range, lays the photo under it at the same size, and compares the
 * two by structural similarity after blurring to about a cell and half a cell. Everything is
 * computed in linear light, held row by row in Light.
 */
#include "ArtFidelity.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace fidelity {
namespace {

// The sRGB decoding curve, from 0-255 to linear light from 0 to 1. A middle value of 128 gives
// about 0.216, not 0.5, which is why averages are taken after this step.
float linear(int value)
{
    const double v = value / 255.0;
    return float(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
}

const std::vector<float>& linearTable()
{
    // Built once, on the first call, so that the power function runs 256 times and not for every
    // channel of every pixel.
    static const std::vector<float> table = [] {
        std::vector<float> t(256);
        for (int v = 0; v < 256; ++v)
            t[size_t(v)] = linear(v);
        return t;
    }();
    return table;
}

float luminance(QRgb pixel)
{
    const auto& lin = linearTable();
    // The weights add up to 1, so white gives 1 and black 0, up to rounding.
    return 0.2126f * lin[size_t(qRed(pixel))] + 0.7152f * lin[size_t(qGreen(pixel))] + 0.0722f * lin[size_t(qBlue(pixel))];
}

Light lightOf(const QImage& picture)
{
    // One known format, so that each scan line can be read as QRgb whatever the picture came in.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    Light light{rgb.width(), rgb.height(), std::vector<float>(size_t(rgb.width()) * size_t(rgb.height()))};
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            light.values[size_t(y) * size_t(rgb.width()) + size_t(x)] = luminance(line[x]);
    }
    return light;
}

// Area averaging along one axis: each target pixel the mean of the source span it covers.
std::vector<float> averaged(const std::vector<float>& source, int length, int stride, int lines, int lineStride,
                            int target)
{
    std::vector<float> out(size_t(target) * size_t(lines));
    // With 5 source values and a target of 2 the scale is 2.5: the first target value takes
    // sources 0 and 1 whole and half of source 2, divided by 2.5. The target must be above 0.
    const double scale = double(length) / target;
    for (int line = 0; line < lines; ++line) {
        for (int t = 0; t < target; ++t) {
            const double from = t * scale;
            const double to = (t + 1) * scale;
            double sum = 0;
            // Rounding can push the last span slightly past the end; the test against length keeps
            // the index inside the line.
            for (int s = int(std::floor(from)); s < int(std::ceil(to)) && s < length; ++s) {
                const double weight = std::min(to, double(s + 1)) - std::max(from, double(s));
                sum += weight * source[size_t(line) * size_t(lineStride) + size_t(s) * size_t(stride)];
            }
            out[size_t(line) * size_t(target) + size_t(t)] = float(sum / (to - from));
        }
    }
    return out;
}

Light resized(const Light& light, int width, int height)
{
    // across each row, then down each column (held transposed in between)
    const std::vector<float> across = averaged(light.values, light.width, 1, light.height, light.width, width);
    // Here a line is a column: neighbours along it lie `width` apart and the next column starts 1
    // further on. The result is packed column after column, so the loop below turns it back into
    // rows.
    std::vector<float> down = averaged(across, light.height, width, width, 1, height);
    Light out{width, height, std::vector<float>(size_t(width) * size_t(height))};
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            out.values[size_t(y) * size_t(width) + size_t(x)] = down[size_t(x) * size_t(height) + size_t(y)];
    return out;
}

std::vector<float> kernel(double sigma)
{
    // Three sigmas each way hold nearly all of the curve's weight. A sigma of 1.5 gives radius 5,
    // so 11 weights.
    const int radius = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<float> k(size_t(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += k[size_t(i + radius)] = float(std::exp(-0.5 * i * i / (sigma * sigma)));
    // Scaled to add up to 1, so that a blur leaves an even area as it was.
    for (float& v : k)
        v = float(v / sum);
    return k;
}

// A Gaussian blur, edges extended.
Light blurred(const Light& light, double sigmaX, double sigmaY)
{
    Light across = light, out = light;
    // The Gaussian separates into a row pass and a column pass, which costs the sum of the two
    // kernel lengths per pixel instead of their product.
    const std::vector<float> kx = kernel(sigmaX), ky = kernel(sigmaY);
    const int rx = int(kx.size() / 2), ry = int(ky.size() / 2);
    for (int y = 0; y < light.height; ++y)
        for (int x = 0; x < light.width; ++x) {
            double sum = 0;
            for (int i = -rx; i <= rx; ++i)
                sum += kx[size_t(i + rx)] * light.at(std::clamp(x + i, 0, light.width - 1), y);
            across.values[size_t(y) * size_t(light.width) + size_t(x)] = float(sum);
        }
    for (int y = 0; y < light.height; ++y)
        for (int x = 0; x < light.width; ++x) {
            double sum = 0;
            for (int i = -ry; i <= ry; ++i)
                sum += ky[size_t(i + ry)] * across.at(x, std::clamp(y + i, 0, light.height - 1));
            out.values[size_t(y) * size_t(light.width) + size_t(x)] = float(sum);
        }
    return out;
}

// The values at the centres of steps of stepX x stepY pixels (nearest pixel).
Light sampled(const Light& light, double stepX, double stepY)
{
    // A partial step at the end is dropped: 100 pixels in steps of 8 give 12 samples, at 4, 12 and
    // so on up to 92. A step larger than the picture still gives one sample.
    const int width = std::max(1, int(light.width / stepX));
    const int height = std::max(1, int(light.height / stepY));
    Light out{width, height, std::vector<float>(size_t(width) * size_t(height))};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int sx = std::min(light.width - 1, int((x + 0.5) * stepX));
            const int sy = std::min(light.height - 1, int((y + 0.5) * stepY));
            out.values[size_t(y) * size_t(width) + size_t(x)] = light.at(sx, sy);
        }
    return out;
}

Light cropped(const Light& light, int left, int top, int width, int height)
{
    // Nothing is clamped here: the caller keeps the rectangle inside `light`.
    Light out{width, height, std::vector<float>(size_t(width) * size_t(height))};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.values[size_t(y) * size_t(width) + size_t(x)] = light.at(left + x, top + y);
    return out;
}

} // namespace

QImage drawRows(const QList<QByteArray>& rows, const Layout& layout)
{
    int columns = 0;
    for (const QByteArray& row : rows)
        columns = std::max(columns, int(row.size()));
    const int width = int(std::ceil(columns * layout.cell.width()));
    const int height = int(std::ceil(rows.size() * layout.cell.height()));
    // No rows, or only empty ones, still give a 1 x 1 picture, since a QImage without size is null
    // and cannot be painted on.
    QImage picture(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
    picture.fill(layout.lightOnDark ? Qt::black : Qt::white);
    QPainter painter(&picture);
    painter.setFont(layout.font);
    painter.setPen(layout.lightOnDark ? Qt::white : Qt::black);
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < rows[row].size(); ++column) {
            const char character = rows[row][column];
            if (character == ' ')
                continue;
            // Characters advance by the cell but are centred in the box, so glyphs can overlap
            // when the box is larger. The cast through uchar keeps bytes from 0x80 up as U+0080 to
            // U+00FF instead of negative values.
            painter.drawText(QRectF(column * layout.cell.width(), row * layout.cell.height(), layout.box.width(),
                                    layout.box.height()),
                             Qt::AlignCenter | Qt::TextDontClip, QString(QChar(uchar(character))));
        }
    return picture;
}

double pageInk(char character, const Layout& layout)
{
    // A full block of the same character, so that the middle cell also receives the ink its
    // neighbours spill into it.
    constexpr int kCells = 9;
    const QList<QByteArray> rows(kCells, QByteArray(kCells, character));
    const Light light = lightOf(drawRows(rows, layout));
    // one cell's window in the middle, moved with the box as the photo is
    const double left = (kCells / 2) * layout.cell.width() + (layout.box.width() - layout.cell.width()) / 2;
    // The window is one cell in size around the box's centre. With a cell 8 wide and a box 12
    // wide, the middle box spans 32 to 44 and the window 34 to 42.
    const double top = (kCells / 2) * layout.cell.height() + (layout.box.height() - layout.cell.height()) / 2;
    double sum = 0;
    int count = 0;
    for (int y = int(std::round(top)); y < int(std::round(top + layout.cell.height())); ++y)
        for (int x = int(std::round(left)); x < int(std::round(left + layout.cell.width())); ++x) {
            // Ink is the light added to a black page, or the light taken from a white one.
            sum += layout.lightOnDark ? light.at(x, y) : 1.0 - light.at(x, y);
            ++count;
        }
    return count > 0 ? sum / count : 0;
}

double densestInk(const QByteArray& characters, const Layout& layout)
{
    // Stays 0 for an empty set or one of spaces only; drawingLight's lower bound then keeps its
    // division finite.
    double most = 0;
    for (const char character : characters)
        most = std::max(most, pageInk(character, layout));
    return most;
}

Light drawingLight(const QImage& drawing, double densest, bool lightOnDark)
{
    Light light = lightOf(drawing);
    for (float& value : light.values) {
        // Not clamped: a glyph's pixels hold more than a page's ink, the blur spreads it.
        const double ink = (lightOnDark ? value : 1.0 - value) / std::max(densest, 1e-6);
        value = float(lightOnDark ? ink : 1.0 - ink);
    }
    return light;
}

Light photoLight(const QImage& photo, int width, int height)
{
    // Converted to linear light before scaling, so that the averaging mixes amounts of light and
    // not encoded values.
    return resized(lightOf(photo), width, height);
}

double ssim(const Light& a, const Light& b)
{
    constexpr double c1 = 0.01 * 0.01, c2 = 0.03 * 0.03;
    const std::vector<float> k = kernel(1.5);
    // Must match the radius kernel(1.5) gives, since it indexes those 11 weights.
    const int r = 5;
    double total = 0;
    int windows = 0;
    // Takes its bounds from `a`, so both must have the same size. Only windows that fit whole are
    // counted: with fewer than 11 values in either direction there are none and the score is 0.
    for (int y = r; y + r < a.height; ++y)
        for (int x = r; x + r < a.width; ++x) {
            double ma = 0, mb = 0, aa = 0, bb = 0, ab = 0, wsum = 0;
            for (int j = -r; j <= r; ++j)
                for (int i = -r; i <= r; ++i) {
                    const double w = double(k[size_t(j + r)]) * double(k[size_t(i + r)]);
                    const double va = a.at(x + i, y + j), vb = b.at(x + i, y + j);
                    ma += w * va;
                    mb += w * vb;
                    aa += w * va * va;
                    bb += w * vb * vb;
                    ab += w * va * vb;
                    wsum += w;
                }
            ma /= wsum; mb /= wsum; aa /= wsum; bb /= wsum; ab /= wsum;
            // Variance and covariance as the mean of the products less the product of the means.
            // Equal inputs make all three the same and score 1; c1 and c2 keep the quotient finite
            // where both are black or flat.
            const double va = aa - ma * ma, vb = bb - mb * mb, cov = ab - ma * mb;
            total += ((2 * ma * mb + c1) * (2 * cov + c2)) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
            ++windows;
        }
    return windows > 0 ? total / windows : 0;
}

Scores scoresOf(const QImage& drawing, const QImage& photo, int columns, int rows, const Layout& layout, double densest)
{
    const Light drawn = drawingLight(drawing, densest, layout.lightOnDark);
    // Glyph centres sit this far right of and below their cells' centres, so the photo's origin is
    // matched with this point of the drawing.
    const int offsetX = int(std::lround((layout.box.width() - layout.cell.width()) / 2));
    const int offsetY = int(std::lround((layout.box.height() - layout.cell.height()) / 2));
    const int width = int(std::lround(columns * layout.cell.width()));
    const int height = int(std::lround(rows * layout.cell.height()));
    const Light under = photoLight(photo, width, height);
    // the part of both that the other covers
    const int common = std::min(width, drawn.width - offsetX);
    const int commonDown = std::min(height, drawn.height - offsetY);
    const Light a = cropped(drawn, offsetX, offsetY, common, commonDown);
    const Light b = cropped(under, 0, 0, common, commonDown);
    const double cw = layout.cell.width(), ch = layout.cell.height();
    Scores scores;
    // One sample per cell compares overall brightness; the next line, at half a cell, also sees
    // shapes within it.
    scores.tone = ssim(sampled(blurred(a, cw, ch), cw, ch), sampled(blurred(b, cw, ch), cw, ch));
    scores.structure = ssim(sampled(blurred(a, cw / 2, ch / 2), cw / 2, ch / 2), sampled(blurred(b, cw / 2, ch / 2), cw / 2, ch / 2));
    return scores;
}

} // namespace fidelity
