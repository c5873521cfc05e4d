// bench_reduced_decode: how far the text art of a photo decoded at a reduced scale (only what the
// 333 grid needs) is from the art of the full-resolution decode. Prints, per channel and light,
// the mean absolute difference in ramp steps and the share of identical characters, and the
// decode times of both paths.
//
//   bench_reduced_decode [--runs N] PHOTO.jpg
#include "BenchSupport.h"

#include "CharacterRamp.h"
#include "Error.h"
#include "GridPlan.h"
#include "LightPass.h"
#include "PictureLoader.h"
#include "ArtGrid.h"

#include <QCoreApplication>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

// The position of each ramp character, 0 for "@" up to 82 for the space.
std::array<int, 256> rampSteps()
{
    // Walks the 256 levels in order and numbers the runs of equal characters, so the distance
    // between two characters is how many ramp steps apart they are, not how far apart their byte
    // codes are.
    std::array<int, 256> steps{};
    // Bytes the ramp never yields keep -1, which is how compareArt tells row ends from cells.
    steps.fill(-1);
    int step = -1;
    char previous = 0;
    for (int value = 0; value < 256; ++value) {
        const char character = quill::CharacterRamp(quint8(value));
        // Level 0 opens step 0 whatever its character; after that only a change of character opens
        // a new step, so neighbouring levels with the same character share one.
        if (value == 0 || character != previous)
            ++step;
        steps[uchar(character)] = step;
        previous = character;
    }
    return steps;
}

// Totals over the ramp characters alone; row ends are not in `cells`, so they cannot raise the
// share of identical characters.
struct Comparison {
    long long cells = 0;
    long long identical = 0;
    long long stepSum = 0;
    int maxSteps = 0;
};

Comparison compareArt(const QByteArray& full, const QByteArray& reduced)
{
    // Built on the first call and reused for every later channel and light.
    static const std::array<int, 256> steps = rampSteps();
    Comparison result;
    // Must come before the loop, which indexes both texts with one counter.
    if (full.size() != reduced.size())
        throw quill::Error(QStringLiteral("the two texts differ in size: %1 vs %2").arg(full.size()).arg(reduced.size()));
    for (qsizetype i = 0; i < full.size(); ++i) {
        const int a = steps[uchar(full[i])];
        const int b = steps[uchar(reduced[i])];
        // Equal length does not prove equal rows: a row end facing a ramp character, or another
        // row-end byte, means the grids are shaped differently and the cells no longer pair up.
        if (a < 0 || b < 0) { // CR and LF
            if (full[i] != reduced[i])
                throw quill::Error(QStringLiteral("the two texts' rows differ at byte %1").arg(i));
            continue;
        }
        ++result.cells;
        result.identical += a == b;
        // Steps 10 and 12 add 2 here and nothing to `identical`.
        result.stepSum += std::abs(a - b);
        result.maxSteps = std::max(result.maxSteps, std::abs(a - b));
    }
    return result;
}

int usage()
{
    std::fprintf(stderr, "usage: bench_reduced_decode [--runs N] PHOTO.jpg\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    int runs = 5;
    QString path;
    const QStringList arguments = application.arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        // A trailing --runs without a number falls through to the usage message, as does a second
        // path; a count that is not a number parses as 0 and is raised to 1.
        if (arguments[i] == u"--runs" && i + 1 < arguments.size())
            runs = std::max(1, arguments[++i].toInt());
        else if (!arguments[i].startsWith(u'-') && path.isEmpty())
            path = arguments[i];
        else
            return usage();
    }
    if (path.isEmpty())
        return usage();

    try {
        quill::LoadOptions reducedLoad;
        // The same limit goes into the grid request below, so the decode is reduced for the very
        // grid it is judged on.
        reducedLoad.reduceForTarget = quill::kSizeLimit;
        QImage full, reduced;
        // With 5 runs the photo is loaded six times, the first untimed; the last load stays in
        // `full` for the comparison.
        const double fullMs = bench::medianMs(runs, [&] { full = quill::loadPicture(path); });
        const double reducedMs = bench::medianMs(runs, [&] { reduced = quill::loadPicture(path, reducedLoad); });
        std::printf("bench_reduced_decode: %s, medians of %d runs\n", qPrintable(path), runs);
        std::printf("  full decode     %5d x %-5d %9.2f ms\n", full.width(), full.height(), fullMs);
        std::printf("  reduced decode  %5d x %-5d %9.2f ms   (reduceForTarget %d)\n", reduced.width(), reduced.height(),
                    reducedMs, quill::kSizeLimit);
        std::printf("\n  %-6s %5s %8s %22s %12s %9s\n", "light", "chan", "cells", "mean |steps| (ramp)", "identical",
                    "max");

        const std::pair<quill::Channel, const char*> channels[] = {
            {quill::Channel::Red, "red"}, {quill::Channel::Green, "green"}, {quill::Channel::Blue, "blue"}};
        for (const int light : {50, 0}) { // 50: the converter's default
            // Lit once per light and shared by the three channels; the decoded pictures serve as
            // the source again for the next light.
            QImage litFull, litReduced;
            quill::ApplyLight(full, litFull, light);
            quill::ApplyLight(reduced, litReduced, light);
            for (const auto& [channel, name] : channels) {
                const quill::GridRequest textOnly{quill::kSizeLimit, false};
                const QByteArray a = quill::composeTextOnlyGrid(litFull, {channel}, textOnly).textRows();
                const QByteArray b = quill::composeTextOnlyGrid(litReduced, {channel}, textOnly).textRows();
                const Comparison c = compareArt(a, b);
                std::printf("  %-6d %5s %8lld %22.3f %11.1f%% %9d\n", light, name, c.cells,
                            c.cells ? double(c.stepSum) / c.cells : 0.0, c.cells ? 100.0 * c.identical / c.cells : 0.0,
                            c.maxSteps);
            }
        }
        // Only printed: the exit code stays 0 whatever the means are.
        std::printf("  goal: within one ramp step on average\n");
    } catch (const quill::Error& error) {
        std::fprintf(stderr, "bench_reduced_decode: %s\n", error.what());
        return 1;
    }
    return 0;
}
