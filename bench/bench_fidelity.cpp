// bench_fidelity: how far the converter's fast default (a JPEG decoded at a reduced DCT scale, then
// one area-averaging reduction) is from --exact (the full decode the desktop program makes).
// For each photo: the text model's characters at light 0 and 50 (red channel, the default) as the
// mean distance in ramp steps and the share of identical characters, and the colour model's cell
// colours as the share of identical colours and the mean difference per channel; then the same
// over all photos, and the time each path takes to make its grid.
//
//   bench_fidelity PHOTO...
#include "ArtGrid.h"
#include "CharacterRamp.h"
#include "ConversionOptions.h"
#include "PictureConversion.h"
#include "Error.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// The position of each ramp character, 0 for "@" up to 82 for the space.
std::array<int, 256> rampSteps()
{
    std::array<int, 256> steps{};
    steps.fill(-1);
    int step = -1;
    char previous = 0;
    for (int value = 0; value < 256; ++value) {
        const char character = quill::CharacterRamp(quint8(value));
        if (value == 0 || character != previous)
            ++step;
        steps[uchar(character)] = step;
        previous = character;
    }
    return steps;
}

struct Tally {
    long long cells = 0;
    long long identical = 0;
    long long difference = 0; // ramp steps, or channel levels summed over the three channels
    int largest = 0;

    void add(const Tally& other)
    {
        cells += other.cells;
        identical += other.identical;
        difference += other.difference;
        largest = std::max(largest, other.largest);
    }
    double share() const { return cells ? 100.0 * double(identical) / double(cells) : 0.0; }
    double mean(int per = 1) const { return cells ? double(difference) / double(cells) / per : 0.0; }
};

void checkSameGrid(const quill::ArtGrid& exact, const quill::ArtGrid& fast)
{
    if (!exact.hasCells() || !fast.hasCells())
        throw quill::Error(QStringLiteral("a photo with nothing to draw"));
    if (exact.rows() != fast.rows() || exact.columns() != fast.columns())
        throw quill::Error(QStringLiteral("the grids differ in size: %1 x %2 against %3 x %4")
                               .arg(exact.columns()).arg(exact.rows()).arg(fast.columns()).arg(fast.rows()));
}

Tally compareCharacters(const quill::ArtGrid& exact, const quill::ArtGrid& fast)
{
    static const std::array<int, 256> steps = rampSteps();
    checkSameGrid(exact, fast);
    Tally tally;
    for (qsizetype i = 0; i < exact.characters.size(); ++i) {
        const int distance = std::abs(steps[uchar(exact.characters[i])] - steps[uchar(fast.characters[i])]);
        ++tally.cells;
        tally.identical += distance == 0;
        tally.difference += distance;
        tally.largest = std::max(tally.largest, distance);
    }
    return tally;
}

Tally compareColours(const quill::ArtGrid& exact, const quill::ArtGrid& fast)
{
    checkSameGrid(exact, fast);
    Tally tally;
    for (size_t i = 0; i < exact.colours.size(); ++i) {
        const quint32 a = exact.colours[i], b = fast.colours[i];
        int difference = 0, largest = 0;
        for (int shift : {16, 8, 0}) {
            const int channel = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
            difference += channel;
            largest = std::max(largest, channel);
        }
        ++tally.cells;
        tally.identical += a == b;
        tally.difference += difference;
        tally.largest = std::max(tally.largest, largest);
    }
    return tally;
}

quill::ConversionOptions optionsFor(quill::Model model, int light, bool exact)
{
    quill::ConversionOptions options;
    options.model = model;
    options.light = light;
    options.exact = exact;
    return options;
}

// Runs `work` once and adds its wall time to `ms`.
template <typename Work>
auto timed(double& ms, Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    auto result = work();
    ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return result;
}

void printTally(const char* what, const Tally& t)
{
    std::printf("  %-34s %9lld cells  mean %6.3f  identical %6.2f%%  largest %d\n", what, t.cells, t.mean(), t.share(),
                t.largest);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList photos = application.arguments().mid(1);
    if (photos.isEmpty() || photos.first().startsWith(u'-')) {
        std::fprintf(stderr, "usage: bench_fidelity PHOTO...\n");
        return 2;
    }

    std::printf("bench_fidelity: quillmark-convert's default against --exact; text model, red channel\n");
    std::array<Tally, 2> textTotals; // light 0, light 50
    Tally colourTotal;
    double exactMs = 0, fastMs = 0;
    try {
        for (const QString& photo : photos) {
            const QSize size = QImageReader(photo).size();
            std::printf("\n%s (%d x %d)\n", qPrintable(QFileInfo(photo).fileName()), size.width(), size.height());
            for (int i = 0; i < 2; ++i) {
                const int light = i == 0 ? 0 : 50;
                const quill::ArtGrid exact = timed(exactMs, [&] {
                    return quill::convertToGrid(photo, optionsFor(quill::Model::Text, light, true));
                });
                const quill::ArtGrid fast = timed(fastMs, [&] {
                    return quill::convertToGrid(photo, optionsFor(quill::Model::Text, light, false));
                });
                const Tally tally = compareCharacters(exact, fast);
                textTotals[size_t(i)].add(tally);
                printTally(light == 0 ? "text, light 0: ramp steps" : "text, light 50: ramp steps", tally);
            }
            const Tally colours = compareColours(quill::convertToGrid(photo, optionsFor(quill::Model::Colour, 0, true)),
                                                 quill::convertToGrid(photo, optionsFor(quill::Model::Colour, 0, false)));
            colourTotal.add(colours);
            std::printf("  %-34s %9lld cells  mean %6.3f  identical %6.2f%%  largest %d\n",
                        "colour: levels per channel", colours.cells, colours.mean(3), colours.share(), colours.largest);
        }
    } catch (const quill::Error& error) {
        std::fprintf(stderr, "bench_fidelity: %s\n", error.what());
        return 1;
    }

    std::printf("\nAll %lld photos:\n", (long long)photos.size());
    printTally("text, light 0: ramp steps", textTotals[0]);
    printTally("text, light 50: ramp steps", textTotals[1]);
    std::printf("  %-34s %9lld cells  mean %6.3f  identical %6.2f%%  largest %d\n", "colour: levels per channel",
                colourTotal.cells, colourTotal.mean(3), colourTotal.share(), colourTotal.largest);
    std::printf("  text grids made in %.0f ms by the default, %.0f ms by --exact (%.1fx)\n", fastMs, exactMs,
                fastMs > 0 ? exactMs / fastMs : 0.0);
    return 0;
}
