#pragma once

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace bench {

struct Times {
    double wall = 0; // ms
    double cpu = 0;  // ms of this thread's CPU time: what the work costs when other jobs share the cores
};

inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs `prepare` untimed and then `work` timed, `runs` times after one warm-up round;
// returns the medians of the timed parts.
template <typename Prepare, typename Work>
Times medianTimes(int runs, Prepare&& prepare, Work&& work)
{
    std::vector<double> walls, cpus;
    for (int run = 0; run <= runs; ++run) {
        prepare();
        const double cpuStart = threadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto stop = std::chrono::steady_clock::now();
        const double cpuStop = threadCpuMs();
        if (run > 0) { // the first round warms caches and lazily built state
            walls.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
            cpus.push_back(cpuStop - cpuStart);
        }
    }
    return {median(walls), median(cpus)};
}

template <typename Work>
Times medianTimes(int runs, Work&& work)
{
    return medianTimes(runs, [] {}, std::forward<Work>(work));
}

// The median wall time in milliseconds.
template <typename Prepare, typename Work>
double medianMs(int runs, Prepare&& prepare, Work&& work)
{
    return medianTimes(runs, std::forward<Prepare>(prepare), std::forward<Work>(work)).wall;
}

template <typename Work>
double medianMs(int runs, Work&& work)
{
    return medianTimes(runs, std::forward<Work>(work)).wall;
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

inline void printRow(const char* what, Times times)
{
    std::printf("  %-58s %9.2f ms  (CPU %.2f ms)\n", what, times.wall, times.cpu);
}

} // namespace bench
