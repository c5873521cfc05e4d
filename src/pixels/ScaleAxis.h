#pragma once

#include <QtGlobal>

#include <vector>

namespace quill {

inline constexpr int kWhole = 1 << 14; // the sum of the weights along a shrinking axis

// For each target index along one axis: the first source index it reads and its weight.
// Shrinking: `weight` is the share of the first source pixel (of kWhole), every further one
// weighs `unit`, the last one the rest. Keeping or growing: `weight` (0..255) blends the first
// source pixel toward the next.
struct Axis {
    bool shrinks = false;
    int unit = 0;
    std::vector<int> first;
    std::vector<int> weight;

    // Shrinking: how many source pixels target index i spans, and the last one's weight.
    int spanLength(size_t i) const
    {
        int length = 2;
        for (int left = kWhole - weight[i]; left > unit; left -= unit)
            ++length;
        return length;
    }
    int lastWeight(size_t i) const
    {
        int left = kWhole - weight[i];
        while (left > unit)
            left -= unit;
        return left;
    }
};

// How `targetLength` target pixels cover `sourceLength` source pixels, in QImage's smooth
// scaling's fixed point.
inline Axis axisFor(int sourceLength, int targetLength)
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

} // namespace quill
