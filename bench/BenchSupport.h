#pragma once

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

// Runs `prepare` untimed and then `work` timed, `runs` times after one warm-up round;
// returns the median of the timed parts in milliseconds.
template <typename Prepare, typename Work>
double medianMs(int runs, Prepare&& prepare, Work&& work)
{
    std::vector<double> times;
    for (int run = 0; run <= runs; ++run) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto stop = std::chrono::steady_clock::now();
        if (run > 0) // the first round warms caches and lazily built state
            times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    }
    std::sort(times.begin(), times.end());
    const size_t middle = times.size() / 2;
    return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

template <typename Work>
double medianMs(int runs, Work&& work)
{
    return medianMs(runs, [] {}, std::forward<Work>(work));
}

// Pixels whose premultiplied words differ; -1 when the sizes differ.
inline long long differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    long long count = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto* l = reinterpret_cast<const quint32*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const quint32*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x)
            count += l[x] != r[x];
    }
    return count;
}

inline void printRow(const char* what, double ms)
{
    std::printf("  %-58s %9.2f ms\n", what, ms);
}

} // namespace bench
