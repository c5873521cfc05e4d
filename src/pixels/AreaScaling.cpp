#include "AreaScaling.h"

#include "AreaReducer.h"
#include "ScaleAxis.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <vector>

namespace quill {
namespace {

// A pixel's four channels as two pairs, each pair in the 32-bit halves of a 64-bit word (blue and
// red, green and alpha), so that one multiplication weighs two channels. A half never overflows:
// a shrinking span sums to at most 255 x kWhole, the rows of one target pixel to 255 x 2^24.
struct Sums {
    quint64 blueRed = 0;
    quint64 greenAlpha = 0;
};

inline Sums spread(quint32 pixel)
{
    return {(pixel & 0xff) | quint64(pixel & 0xff0000) << 16, (pixel >> 8 & 0xff) | quint64(pixel & 0xff000000) << 8};
}

inline void addWeighted(Sums& sums, quint32 pixel, quint32 weight)
{
    const Sums channels = spread(pixel);
    sums.blueRed += channels.blueRed * weight;
    sums.greenAlpha += channels.greenAlpha * weight;
}

// Both halves shifted right by `shift`, each on its own.
inline quint64 halvesShifted(quint64 halves, int shift)
{
    const quint64 keep = ((quint64(1) << (32 - shift)) - 1) * 0x100000001u;
    return (halves >> shift) & keep;
}

inline Sums shifted(const Sums& sums, int shift)
{
    return {halvesShifted(sums.blueRed, shift), halvesShifted(sums.greenAlpha, shift)};
}

// The pixels from `pixel` on, `step` apart, weighed along a shrinking axis: the first by
// `firstWeight`, the middle ones by `unit`, the last by what is left of kWhole.
inline Sums spanSums(const quint32* pixel, int firstWeight, int unit, qsizetype step)
{
    Sums sums;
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
    const auto mix = [&](quint64 a, quint64 b) { return halvesShifted(a * quint64(256 - weight) + b * quint64(weight), 8); };
    return {mix(near.blueRed, next.blueRed), mix(near.greenAlpha, next.greenAlpha)};
}

inline quint32 packed(const Sums& sums, int shift)
{
    const Sums channels = shifted(sums, shift);
    return quint32(channels.blueRed & 0xff) | quint32(channels.greenAlpha & 0xff) << 8
           | quint32(channels.blueRed >> 32 & 0xff) << 16 | quint32(channels.greenAlpha >> 32 & 0xff) << 24;
}

// a and b blended, channel by channel: a x (256 - weight) + b x weight, in 1/256 steps.
inline quint32 mixed(quint32 a, quint32 b, int weight)
{
    Sums sums;
    addWeighted(sums, a, quint32(256 - weight));
    addWeighted(sums, b, quint32(weight));
    return packed(sums, 8);
}

inline quint32 targetPixel(PixelView source, const Axis& across, const Axis& down, int x, int y)
{
    const quint32* pixel = source.row(down.first[size_t(y)]) + across.first[size_t(x)];
    const int xWeight = across.weight[size_t(x)];
    const int yWeight = down.weight[size_t(y)];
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

namespace {

// Runs scaleRows over the target's rows: in about one band per 64 K source pixels, on the pool's
// threads, as Qt's scaling does.
template <typename ScaleRows>
void inBands(PixelView source, int height, const ScaleRows& scaleRows)
{
    const int bands = int(std::min<qint64>(qint64(source.width) * source.height / (1 << 16), height));
    QThreadPool* pool = QThreadPool::globalInstance();
    if (bands <= 1 || pool == nullptr || pool->contains(QThread::currentThread())) {
        scaleRows(0, height);
        return;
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
}

} // namespace

PixelImage areaScaled(PixelView source, int width, int height)
{
    if (source.isEmpty() || width <= 0 || height <= 0)
        return {};
    const Axis across = axisFor(source.width, width);
    const Axis down = axisFor(source.height, height);
    PixelImage target(width, height);
    inBands(source, height, [&](int from, int to) {
        if (across.shrinks && down.shrinks) {
            AreaReducer reducer(source.size(), target, from, to);
            for (int y = reducer.firstSourceRow(); y < reducer.endSourceRow(); ++y)
                reducer.addRow(y, source.row(y));
            return;
        }
        for (int y = from; y < to; ++y) {
            quint32* out = target.row(y);
            for (int x = 0; x < width; ++x)
                out[x] = targetPixel(source, across, down, x, y);
        }
    });
    return target;
}

PixelImage areaScaled(PixelView source, int width, int height, const RowPreparation& prepare)
{
    if (source.isEmpty() || width <= 0 || height <= 0)
        return {};
    Q_ASSERT(width < source.width && height < source.height);
    PixelImage target(width, height);
    inBands(source, height, [&](int from, int to) {
        AreaReducer reducer(source.size(), target, from, to);
        std::vector<quint32> prepared(size_t(source.width));
        for (int y = reducer.firstSourceRow(); y < reducer.endSourceRow(); ++y) {
            prepare(source.row(y), prepared.data(), source.width);
            reducer.addRow(y, prepared.data());
        }
    });
    return target;
}

} // namespace quill
