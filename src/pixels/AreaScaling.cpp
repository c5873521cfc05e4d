#include "AreaScaling.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <vector>

namespace quill {
namespace {

constexpr int kWhole = 1 << 14; // the sum of the weights along a shrinking axis

// For each target index along one axis: the first source index it reads and its weight.
// Shrinking: `weight` is the share of the first source pixel (of kWhole), every further one
// weighs `unit`, the last one the rest. Keeping or growing: `weight` (0..255) blends the first
// source pixel toward the next.
struct Axis {
    bool shrinks = false;
    int unit = 0;
    std::vector<int> first;
    std::vector<int> weight;
};

Axis axisFor(int sourceLength, int targetLength)
{
    Axis axis;
    axis.shrinks = targetLength < sourceLength;
    axis.first.resize(size_t(targetLength));
    axis.weight.resize(size_t(targetLength));
    // 16.16 fixed point; a growing axis samples at the centres of the target pixels.
    const qint64 step = (qint64(sourceLength) << 16) / targetLength;
    qint64 position = axis.shrinks ? 0 : 0x8000LL * sourceLength / targetLength - 0x8000;
    if (axis.shrinks)
        axis.unit = int(((qint64(targetLength) << 14) + sourceLength - 1) / sourceLength);
    for (int i = 0; i < targetLength; ++i, position += step) {
        const qint64 whole = position >> 16;
        axis.first[size_t(i)] = int(std::max<qint64>(0, whole));
        if (axis.shrinks)
            axis.weight[size_t(i)] = int(((0x10000 - (position & 0xffff)) * axis.unit) >> 16);
        else
            axis.weight[size_t(i)] = whole < 0 || whole >= sourceLength - 1 ? 0 : int((position >> 8) & 0xff);
    }
    return axis;
}

// One sum per byte of the pixel: blue, green, red, alpha.
using Sums = std::array<quint32, 4>;

inline void addWeighted(Sums& sums, quint32 pixel, quint32 weight)
{
    for (int c = 0; c < 4; ++c)
        sums[size_t(c)] += ((pixel >> (8 * c)) & 0xff) * weight;
}

// The pixels from `pixel` on, `step` apart, weighed along a shrinking axis: the first by
// `firstWeight`, the middle ones by `unit`, the last by what is left of kWhole.
inline Sums spanSums(const quint32* pixel, int firstWeight, int unit, qsizetype step)
{
    Sums sums{};
    addWeighted(sums, *pixel, quint32(firstWeight));
    int left = kWhole - firstWeight;
    for (; left > unit; left -= unit) {
        pixel += step;
        addWeighted(sums, *pixel, quint32(unit));
    }
    pixel += step;
    addWeighted(sums, *pixel, quint32(left));
    return sums;
}

// Two spans blended by a growing axis' weight (0..255), still in kWhole units.
inline Sums blended(const Sums& near, const Sums& next, int weight)
{
    Sums sums;
    for (size_t c = 0; c < 4; ++c)
        sums[c] = (near[c] * quint32(256 - weight) + next[c] * quint32(weight)) >> 8;
    return sums;
}

inline quint32 packed(const Sums& sums, int shift)
{
    quint32 pixel = 0;
    for (int c = 0; c < 4; ++c)
        pixel |= ((sums[size_t(c)] >> shift) & 0xff) << (8 * c);
    return pixel;
}

// a and b blended, channel by channel: a x (256 - weight) + b x weight, in 1/256 steps.
inline quint32 mixed(quint32 a, quint32 b, int weight)
{
    quint32 pixel = 0;
    for (int c = 0; c < 4; ++c) {
        const quint32 channel = (((a >> (8 * c)) & 0xff) * quint32(256 - weight) + ((b >> (8 * c)) & 0xff) * quint32(weight)) >> 8;
        pixel |= channel << (8 * c);
    }
    return pixel;
}

quint32 targetPixel(PixelView source, const Axis& across, const Axis& down, int x, int y)
{
    const quint32* pixel = source.row(down.first[size_t(y)]) + across.first[size_t(x)];
    const int xWeight = across.weight[size_t(x)];
    const int yWeight = down.weight[size_t(y)];
    if (across.shrinks && down.shrinks) {
        // Each row's span in 1/16 steps, so that the rows' sum stays within 32 bits.
        Sums sums{};
        const auto addRow = [&](quint32 weight) {
            const Sums row = spanSums(pixel, xWeight, across.unit, 1);
            for (size_t c = 0; c < 4; ++c)
                sums[c] += (row[c] >> 4) * weight;
        };
        addRow(quint32(yWeight));
        int left = kWhole - yWeight;
        for (; left > down.unit; left -= down.unit) {
            pixel += source.stride;
            addRow(quint32(down.unit));
        }
        pixel += source.stride;
        addRow(quint32(left));
        return packed(sums, 24);
    }
    if (down.shrinks) { // across keeps or grows
        Sums sums = spanSums(pixel, yWeight, down.unit, source.stride);
        if (xWeight > 0)
            sums = blended(sums, spanSums(pixel + 1, yWeight, down.unit, source.stride), xWeight);
        return packed(sums, 14);
    }
    if (across.shrinks) { // down keeps or grows
        Sums sums = spanSums(pixel, xWeight, across.unit, 1);
        if (yWeight > 0)
            sums = blended(sums, spanSums(pixel + source.stride, xWeight, across.unit, 1), yWeight);
        return packed(sums, 14);
    }
    // Neither shrinks: the four nearest pixels, blended down first.
    const quint32* below = pixel + source.stride;
    if (yWeight == 0)
        return xWeight > 0 ? mixed(pixel[0], pixel[1], xWeight) : pixel[0];
    const quint32 left = mixed(pixel[0], below[0], yWeight);
    return xWeight > 0 ? mixed(left, mixed(pixel[1], below[1], yWeight), xWeight) : left;
}

} // namespace

PixelImage areaScaled(PixelView source, int width, int height)
{
    if (source.isEmpty() || width <= 0 || height <= 0)
        return {};
    const Axis across = axisFor(source.width, width);
    const Axis down = axisFor(source.height, height);
    PixelImage target(width, height);
    const auto scaleRows = [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            quint32* out = target.row(y);
            for (int x = 0; x < width; ++x)
                out[x] = targetPixel(source, across, down, x, y);
        }
    };

    // About one band per 64 K source pixels, on the pool's threads, as Qt's scaling does.
    const int bands = int(std::min<qint64>(qint64(source.width) * source.height / (1 << 16), height));
    QThreadPool* pool = QThreadPool::globalInstance();
    if (bands <= 1 || pool == nullptr || pool->contains(QThread::currentThread())) {
        scaleRows(0, height);
        return target;
    }
    QSemaphore done;
    for (int band = 0, y = 0; band < bands; ++band) {
        const int rows = (height - y) / (bands - band);
        pool->start([&, y, rows] {
            scaleRows(y, y + rows);
            done.release();
        });
        y += rows;
    }
    done.acquire(bands);
    return target;
}

} // namespace quill
