// bench_render: times composing and drawing a full 333 x 333 grid against per-cell
// QPainter::drawText, for the text-only and the colour-text model, and the light pass over a
// 24 MP picture against a plain copy. Prints medians of wall time and of the thread's CPU time
// (what the work costs when other jobs share the cores), ratios, and how many pixels the atlas
// pictures differ from the drawText references (0 expected).
//
//   bench_render [--runs N] [PHOTO]     PHOTO: at least 333 x 333, square for a full grid
#include "BenchSupport.h"

#include "ArtGrid.h"
#include "CharacterRamp.h"
#include "ColourTextRenderer.h"
#include "Error.h"
#include "Fonts.h"
#include "GlyphAtlas.h"
#include "GridDrawing.h"
#include "LightPass.h"
#include "LogoStamp.h"
#include "PictureLoader.h"
#include "TextOnlyRenderer.h"
#include "TextPreparation.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <vector>

using bench::medianTimes;
using bench::Times;
using bench::printRow;

namespace {

constexpr int kLight = 50; // the converter's default light
const QRectF kBox(0, 0, quill::GlyphAtlas::kBoxSize, quill::GlyphAtlas::kBoxSize);
std::array<int, 256> kInk; // filled in main, once the fonts can be used

// The reference path: one QPainter::drawText per cell of the grid, in the cell's colour, over
// the grid's background and logo.
QImage drawTextReference(const quill::ArtGrid& grid)
{
    quill::ArtGrid blank = grid;
    blank.characters.fill(' ');
    QImage art = quill::drawGrid(blank);
    QPainter painter(&art);
    painter.setFont(quill::drawingFont());
    for (int row = 0; row < grid.rows(); ++row) {
        for (int column = 0; column < grid.columns(); ++column) {
            painter.setPen(QColor::fromRgba(qUnpremultiply(grid.colour(row, column))));
            painter.drawText(kBox.translated(grid.cellOrigin(row, column)), Qt::AlignCenter | Qt::TextDontClip,
                             QString(QChar(uchar(grid.character(row, column)))));
        }
    }
    return art;
}

double inkPerCell(const quill::ArtGrid& grid)
{
    long long inked = 0;
    for (const char character : grid.characters)
        inked += kInk[uchar(character)];
    return double(inked) / double(grid.characters.size());
}

// Drops the last result and hands freed memory back to the system, so that the next rendering
// touches fresh pages as the first rendering of a process does (slow on this machine kind).
template <typename Art>
auto releaseMemory(Art& art)
{
    return [&art] {
        art = Art();
        malloc_trim(0);
    };
}

// How many pixels each character's tile blends: the drawing time follows it, so models whose
// characters differ are compared per inked pixel too.
std::array<int, 256> inkPerCharacter()
{
    std::array<int, 256> ink{};
    quill::GlyphAtlas atlas(quill::drawingFont());
    for (int character = 0; character < 256; ++character) {
        QImage probe(3 * quill::GlyphAtlas::kBoxSize, 3 * quill::GlyphAtlas::kBoxSize, QImage::Format_ARGB32_Premultiplied);
        probe.fill(Qt::transparent);
        atlas.draw(probe, quill::GlyphAtlas::kBoxSize, quill::GlyphAtlas::kBoxSize, uchar(character), 0xFFFFFFFFu);
        for (int y = 0; y < probe.height(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(probe.constScanLine(y));
            ink[character] += int(std::count_if(line, line + probe.width(), [](quint32 pixel) { return pixel != 0; }));
        }
    }
    return ink;
}

struct ModelTimes {
    Times total; // the engine's whole rendering call
    Times loop;  // drawing a composed grid: canvas, logo, atlas and cells
    Times reference;
    double inkPerCell = 0; // blended pixels per cell
};

void printComparison(const ModelTimes& t, long long differing, long long differingTotal)
{
    std::printf("  drawText / drawing:  %6.1fx (CPU %.1fx)    drawText / whole rendering: %6.1fx (CPU %.1fx)\n",
                t.reference.wall / t.loop.wall, t.reference.cpu / t.loop.cpu, t.reference.wall / t.total.wall,
                t.reference.cpu / t.total.cpu);
    std::printf("  differing pixels, drawing vs drawText: %lld; whole rendering vs drawText: %lld\n", differing,
                differingTotal);
}

ModelTimes benchTextOnly(const QImage& lit, int runs)
{
    const quill::ArtGrid grid = quill::composeTextOnlyGrid(lit);
    std::printf("\nText-only model: %d x %d cells, canvas %d x %d, light %d, red channel\n", grid.columns(),
                grid.rows(), grid.canvasSize().width(), grid.canvasSize().height(), kLight);
    ModelTimes t;
    quill::TextOnlyArt whole;
    t.total = medianTimes(runs, [&] { whole = quill::renderTextOnly(lit); });
    printRow("renderTextOnly (reduce, cells, canvas, logo, atlas, draw, text)", t.total);
    printRow("  the same in fresh memory, as a new process has it",
             medianTimes(runs, releaseMemory(whole), [&] { whole = quill::renderTextOnly(lit); }));
    printRow("  of which: composing the grid (reduce, plan, cells)",
             medianTimes(runs, [&] { (void)quill::composeTextOnlyGrid(lit); }));

    const Times atlasBuild = medianTimes(runs, [&] {
        quill::GlyphAtlas fresh(quill::drawingFont());
        QImage scratch(quill::GlyphAtlas::kBoxSize, quill::GlyphAtlas::kBoxSize, QImage::Format_ARGB32_Premultiplied);
        for (int value = 0; value < 256; value += 3)
            fresh.draw(scratch, 0, 0, uchar(quill::CharacterRamp(quint8(value))), 0xFF000000u);
    });
    printRow("  of which: atlas of the ramp's characters", atlasBuild);

    QImage drawn;
    t.loop = medianTimes(runs, [&] { drawn = quill::drawGrid(grid); });
    printRow("drawGrid of the composed grid", t.loop);
    quill::ArtGrid tinted = grid; // the same characters, each in its pixel's colour
    tinted.colours = quill::composeColourTextGrid(lit, "X").colours;
    printRow("  the same characters, each in its pixel's colour",
             medianTimes(runs, [&] { (void)quill::drawGrid(tinted); }));
    t.inkPerCell = inkPerCell(grid);

    QImage reference;
    t.reference = medianTimes(runs, [&] { reference = drawTextReference(grid); });
    printRow("per-cell QPainter::drawText reference", t.reference);
    printComparison(t, bench::differingPixels(drawn, reference), bench::differingPixels(whole.ArtBitmap, reference));
    std::printf("  goal: atlas >= 10x faster than drawText and <= 15 ms\n");
    return t;
}

ModelTimes benchColourText(const QImage& photo, int runs)
{
    const QByteArray prepared = quill::prepareText(quill::defaultPassage());
    const quill::ArtGrid grid = quill::composeColourTextGrid(photo, prepared);
    std::printf("\nColour-text model: %d x %d cells, canvas %d x %d, default passage (%lld characters)\n",
                grid.columns(), grid.rows(), grid.canvasSize().width(), grid.canvasSize().height(),
                (long long)prepared.size());
    ModelTimes t;
    quill::ColourTextArt whole;
    t.total = medianTimes(runs, [&] { whole = quill::renderColourText(photo, prepared); });
    printRow("renderColourText (reduce, cells, canvas, logo, atlas, draw)", t.total);
    printRow("  the same in fresh memory, as a new process has it",
             medianTimes(runs, releaseMemory(whole), [&] { whole = quill::renderColourText(photo, prepared); }));
    printRow("  of which: composing the grid (reduce, plan, cells)",
             medianTimes(runs, [&] { (void)quill::composeColourTextGrid(photo, prepared); }));

    QImage drawn;
    t.loop = medianTimes(runs, [&] { drawn = quill::drawGrid(grid); });
    printRow("drawGrid of the composed grid", t.loop);
    t.inkPerCell = inkPerCell(grid);

    QImage reference;
    t.reference = medianTimes(runs, [&] { reference = drawTextReference(grid); });
    printRow("per-cell drawText with a pen colour per cell", t.reference);
    printComparison(t, bench::differingPixels(drawn, reference), bench::differingPixels(whole.ArtBitmap, reference));
    return t;
}

void benchLightPass(int runs)
{
    constexpr int kWidth = 6000, kHeight = 4000;
    QImage source(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(20240611);
    for (int y = 0; y < kHeight; ++y)
        random.fillRange(reinterpret_cast<quint32*>(source.scanLine(y)), kWidth);
    for (int y = 0; y < kHeight; ++y) { // opaque, as a decoded photo is
        auto* line = reinterpret_cast<quint32*>(source.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            line[x] |= 0xFF000000u;
    }
    const size_t bytes = size_t(source.sizeInBytes());
    std::printf("\nLight pass: %d x %d (%.1f MB), offset %d\n", kWidth, kHeight, bytes / 1e6, kLight);

    // A new output picture each time: the first touch of fresh memory is part of the cost.
    const Times fresh = medianTimes(std::max(3, runs / 4), [&] {
        QImage fresh;
        quill::ApplyLight(source, fresh, kLight);
    });
    QImage lit;
    const Times light = medianTimes(runs, [&] { quill::ApplyLight(source, lit, kLight); });
    std::vector<uchar> copy(bytes, 1); // touched once, as the reused light buffer is
    const Times copied = medianTimes(runs, [&] { std::memcpy(copy.data(), source.constBits(), bytes); });
    printRow("ApplyLight into a reused buffer", light);
    printRow("memcpy of the same bytes into a reused buffer", copied);
    printRow("ApplyLight into a new buffer each time (for comparison)", fresh);
    std::printf("  ApplyLight / memcpy: %.2fx (CPU %.2fx)   (goal <= 2x)\n", light.wall / copied.wall,
                light.cpu / copied.cpu);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    int runs = 21;
    QString photoPath = QStringLiteral(QUILLMARK_SOURCE_DIR "/resources/photos/astronaut.png");
    const QStringList arguments = application.arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == u"--runs" && i + 1 < arguments.size())
            runs = std::max(1, arguments[++i].toInt());
        else if (arguments[i].startsWith(u'-')) {
            std::fprintf(stderr, "usage: bench_render [--runs N] [PHOTO]\n");
            return 2;
        } else
            photoPath = arguments[i];
    }

    try {
        kInk = inkPerCharacter();
        const QImage photo = quill::loadPicture(photoPath);
        QImage lit;
        quill::ApplyLight(photo, lit, kLight);
        std::printf("bench_render: %s (%d x %d), medians of %d runs after one warm-up\n", qPrintable(photoPath),
                    photo.width(), photo.height(), runs);

        const ModelTimes text = benchTextOnly(lit, runs);
        const ModelTimes colour = benchColourText(photo, runs);
        std::printf("\nColour-text / text-only: whole rendering %.2fx (CPU %.2fx), drawing loop %.2fx (CPU %.2fx)"
                    "   (goal <= 1.2x)\n",
                    colour.total.wall / text.total.wall, colour.total.cpu / text.total.cpu,
                    colour.loop.wall / text.loop.wall, colour.loop.cpu / text.loop.cpu);
        std::printf("  blended pixels per cell: text-only %.2f, colour-text %.2f (%.2fx); drawing loop per blended"
                    " pixel: colour-text / text-only %.2fx (CPU %.2fx)\n",
                    text.inkPerCell, colour.inkPerCell, colour.inkPerCell / text.inkPerCell,
                    (colour.loop.wall / colour.inkPerCell) / (text.loop.wall / text.inkPerCell),
                    (colour.loop.cpu / colour.inkPerCell) / (text.loop.cpu / text.inkPerCell));
        std::printf("  goal: colour-text >= 10x faster than drawText with per-cell colours\n");

        benchLightPass(std::max(5, runs / 2));
    } catch (const quill::Error& error) {
        std::fprintf(stderr, "bench_render: %s\n", error.what());
        return 1;
    }
    return 0;
}
