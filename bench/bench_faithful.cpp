// bench_faithful: how much the text model's art looks like its photo, measured as the eye averages
// light (tests/support/ArtFidelity.h: tone SSIM after a one-cell blur, structure SSIM after a
// half-cell blur, in linear light, the drawing's ink relative to a page of its densest
// character). For every photo and each way of drawing (the default, each faithful ingredient
// alone, --faithful; black on white and with --invert), two renderings of the same grid:
// - "png": Quillmark's own picture (drawGrid, logo and all);
// - "text": its text rows drawn in one common monospace font (DejaVu Sans Mono, 10 pixels).
// jp2a's art on the same grid (jp2a --width C --height R; with --invert for black on white) is
// drawn both ways too when jp2a is found on the PATH. Prints each photo's scores and the means.
//
//   bench_faithful PHOTO...
#include "ArtFidelity.h"
#include "ArtGrid.h"
#include "ConversionOptions.h"
#include "Error.h"
#include "Fonts.h"
#include "GridDrawing.h"
#include "PictureConversion.h"
#include "PictureLoader.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <atomic>
#include <cstdio>
#include <thread>
#include <functional>
#include <map>

namespace {

// One line of the score table. The flag stands apart from `set` because measure() needs it twice:
// as the conversion option and to choose the light-on-dark layout for the scoring.
struct Way {
    const char* name;
    bool invert;
    std::function<void(quill::ConversionOptions&)> set;
};

// Serves directly as the `set` of two ways, and as the base of a third that switches diffusion off
// again after calling it.
void faithfulAll(quill::ConversionOptions& o)
{
    o.channel = quill::Channel::Luma;
    o.light = 0;
    o.faithful.inkRamp = true;
    o.faithful.cells.diffusion = true;
    o.faithful.cells.shape = true;
    o.faithful.keepProportions = true;
}

// The order matters: measure() fills PhotoResults::ways in it, and main() pairs names, scores and
// sums by the same index.
const std::vector<Way>& ways()
{
    // Built once even though the worker threads call this concurrently, since C++ guards the
    // initialisation of a local static. "--invert" also sets the light to 0, so its black-on-white
    // counterpart is "light 0", not "default".
    static const std::vector<Way> list{
        {"default", false, [](quill::ConversionOptions&) {}},
        {"luma", false, [](quill::ConversionOptions& o) { o.channel = quill::Channel::Luma; }},
        {"light 0", false, [](quill::ConversionOptions& o) { o.light = 0; }},
        {"ink ramp", false, [](quill::ConversionOptions& o) { o.faithful.inkRamp = true; }},
        {"diffusion", false, [](quill::ConversionOptions& o) { o.faithful.cells.diffusion = true; }},
        {"shape", false, [](quill::ConversionOptions& o) { o.faithful.cells.shape = true; }},
        {"keep proportions", false, [](quill::ConversionOptions& o) { o.faithful.keepProportions = true; }},
        {"--faithful, no diffusion", false, [](quill::ConversionOptions& o) { faithfulAll(o); o.faithful.cells.diffusion = false; }},
        {"--faithful", false, faithfulAll},
        {"--invert", true, [](quill::ConversionOptions& o) { o.light = 0; }},
        {"--faithful --invert", true, faithfulAll},
    };
    return list;
}

QByteArray rampCharacters()
{
    QByteArray characters;
    // The counter is an int because a quint8 would wrap from 255 to 0 and the loop would not end.
    for (int v = 0; v < 256; ++v)
        if (!characters.contains(quill::CharacterRamp(quint8(v))))
            characters.append(quill::CharacterRamp(quint8(v)));
    return characters;
}

constexpr char kJp2aCharacters[] = "   ...',;:clodxkO0KXNWM";

fidelity::Layout quillmarkLayout(quill::CellMetrics metrics, bool lightOnDark)
{
    return {quill::drawingFont(), QSizeF(metrics.cellWidth, metrics.rowPitch), QSizeF(10, 10), lightOnDark};
}

// The cell is the font's own advance and line spacing; the advance of "M" can stand for the others
// because the font is monospaced.
fidelity::Layout commonLayout(bool lightOnDark)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(10);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(font);
    const QSizeF cell(metrics.horizontalAdvance(QLatin1Char('M')), metrics.lineSpacing());
    return {font, cell, cell, lightOnDark};
}

// Splits text into rows without line ends: "ab\r\ncd\r\n" splits into "ab\r", "cd\r" and an empty
// piece; the empty one is dropped and each "\r" chopped, leaving "ab" and "cd". Keeping the empty
// piece would make the row count, which the scoring takes as the grid's height, one too high.
QList<QByteArray> rowsOf(const QByteArray& text)
{
    QList<QByteArray> rows = text.split('\n');
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    for (QByteArray& row : rows)
        if (row.endsWith('\r'))
            row.chop(1);
    return rows;
}

struct Result {
    fidelity::Scores png;
    fidelity::Scores text;
};

// The densest page ink of a character set in a layout, measured once.
double densest(const QByteArray& characters, const fidelity::Layout& layout)
{
    // Guards the cache below, which the worker threads share.
    static QMutex mutex;
    static std::map<QString, double> known;
    // Whatever distinguishes two measurements has to be part of this key, or the second layout
    // gets the first one's ink.
    const QString key = QString::fromLatin1(characters) + layout.font.family() + QString::number(layout.cell.width())
                      + QString::number(layout.lightOnDark);
    {
        QMutexLocker lock(&mutex);
        if (auto found = known.find(key); found != known.end())
            return found->second;
    }
    // Measured with the mutex released, so that other threads are not held up. Two threads may
    // miss the same key and both measure it; the later store then just replaces the earlier.
    const double ink = fidelity::densestInk(characters, layout);
    QMutexLocker lock(&mutex);
    known[key] = ink;
    return ink;
}

// With a picture, "png" scores that picture; with a null one, as for jp2a, the rows are drawn in
// Quillmark's layout instead. The "text" score comes from the rows in both cases.
Result scoresOfRows(const QList<QByteArray>& rows, const QImage* picture, const QImage& photo, quill::CellMetrics metrics,
                    const QByteArray& characters, bool lightOnDark)
{
    // The first row's length stands for the whole grid, so the rows should be equally long.
    const int columns = rows.isEmpty() ? 0 : int(rows.first().size());
    const fidelity::Layout own = quillmarkLayout(metrics, lightOnDark);
    const fidelity::Layout common = commonLayout(lightOnDark);
    Result result;
    const QImage drawn = picture != nullptr ? *picture : fidelity::drawRows(rows, own);
    result.png = fidelity::scoresOf(drawn, photo, columns, int(rows.size()), own, densest(characters, own));
    result.text = fidelity::scoresOf(fidelity::drawRows(rows, common), photo, columns, int(rows.size()), common,
                                     densest(characters, common));
    return result;
}

struct PhotoResults {
    QString name;
    std::vector<Result> ways;
    // Empty when jp2a is not found or exits with an error.
    std::optional<Result> jp2a;
    // Light characters on dark, which is jp2a run without its --invert option.
    std::optional<Result> jp2aInverted;
};

std::optional<QList<QByteArray>> jp2aRows(const QString& photo, int columns, int rows, bool blackOnWhite)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("jp2a"));
    if (program.isEmpty())
        return std::nullopt;
    QStringList arguments{QStringLiteral("--width=%1").arg(columns), QStringLiteral("--height=%1").arg(rows)};
    if (blackOnWhite)
        arguments << QStringLiteral("--invert"); // jp2a's default is light characters on a dark screen
    arguments << photo;
    QProcess process;
    process.start(program, arguments);
    // Waits without a limit, where the default would give up after 30 seconds; only this photo's
    // worker is blocked.
    process.waitForFinished(-1);
    if (process.exitCode() != 0)
        return std::nullopt;
    return rowsOf(process.readAllStandardOutput());
}

PhotoResults measure(const QString& photoPath)
{
    PhotoResults results;
    results.name = QFileInfo(photoPath).fileName();
    const QImage photo = quill::loadPicture(photoPath);
    const QByteArray characters = rampCharacters();
    quill::CellMetrics metrics;
    int columns = 0, rows = 0;
    for (const Way& way : ways()) {
        quill::ConversionOptions options;
        options.outputs = {quill::OutputKind::Png, quill::OutputKind::Text};
        options.invert = way.invert;
        // Runs after the common options are set, so a way can override them.
        way.set(options);
        const quill::ArtGrid grid = quill::convertToGrid(photoPath, options);
        const QImage picture = quill::drawGrid(grid);
        // The first way's grid sets the size that jp2a is asked for, so its art is compared on the
        // default grid even if a later way yields another size.
        if (columns == 0) {
            metrics = grid.metrics;
            columns = grid.columns();
            rows = grid.rows();
        }
        results.ways.push_back(scoresOfRows(rowsOf(grid.textRows()), &picture, photo, grid.metrics, characters, way.invert));
    }
    // The two flags are opposites: black on white here means not light on dark in the scoring, and
    // they must change together.
    if (auto art = jp2aRows(photoPath, columns, rows, true))
        results.jp2a = scoresOfRows(*art, nullptr, photo, metrics, kJp2aCharacters, false);
    if (auto art = jp2aRows(photoPath, columns, rows, false))
        results.jp2aInverted = scoresOfRows(*art, nullptr, photo, metrics, kJp2aCharacters, true);
    return results;
}

void printRow(const char* name, const Result& r)
{
    std::printf("  %-22s %6.3f %6.3f   %6.3f %6.3f\n", name, r.png.tone, r.png.structure, r.text.tone, r.text.structure);
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which reads the variable when it is constructed; a
    // platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    quill::registerBundledFonts();
    quill::prepareLoading();
    const QStringList photos = application.arguments().mid(1);
    if (photos.isEmpty()) {
        std::fprintf(stderr, "usage: bench_faithful PHOTO...\n");
        return 2;
    }
    try {
        // the photos on up to 8 threads at once
        QList<PhotoResults> all(photos.size());
        // Hands out the photo indices: with 10 photos, eight threads take 0 to 7 and the first to
        // finish takes 8. Each index goes to one thread, so the writes to different elements need
        // no lock.
        std::atomic<qsizetype> next = 0;
        std::vector<std::thread> workers;
        std::exception_ptr failure;
        QMutex failureMutex;
        for (int t = 0; t < std::min<int>(8, int(photos.size())); ++t)
            workers.emplace_back([&] {
                for (qsizetype i = next++; i < photos.size(); i = next++) {
                    try {
                        all[i] = measure(photos[i]);
                    } catch (...) {
                        // An exception leaving a thread function would end the program, so it is
                        // kept for main(). The worker goes on with the next photo, and a later
                        // failure replaces an earlier one.
                        QMutexLocker lock(&failureMutex);
                        failure = std::current_exception();
                    }
                }
            });
        for (std::thread& worker : workers)
            worker.join();
        // Read without the lock because the workers have been joined. Rethrowing here means that
        // no table is printed after a failure.
        if (failure)
            std::rethrow_exception(failure);
        std::printf("tone and structure SSIM       png: tone  struct   text: tone struct\n");
        std::vector<Result> sums(ways().size());
        Result jp2a, jp2aInverted;
        int jp2aCount = 0;
        for (const PhotoResults& photo : all) {
            std::printf("%s\n", qPrintable(photo.name));
            for (size_t i = 0; i < ways().size(); ++i) {
                printRow(ways()[i].name, photo.ways[i]);
                sums[i].png.tone += photo.ways[i].png.tone;
                sums[i].png.structure += photo.ways[i].png.structure;
                sums[i].text.tone += photo.ways[i].text.tone;
                sums[i].text.structure += photo.ways[i].text.structure;
            }
            // A photo counts only with both polarities, so the two jp2a means cover the same
            // photos.
            if (photo.jp2a && photo.jp2aInverted) {
                printRow("jp2a", *photo.jp2a);
                printRow("jp2a (light on dark)", *photo.jp2aInverted);
                ++jp2aCount;
                // Pairs of pointers, so that the additions reach the sums themselves and not
                // copies.
                for (auto [sum, one] : {std::pair{&jp2a, &*photo.jp2a}, std::pair{&jp2aInverted, &*photo.jp2aInverted}}) {
                    sum->png.tone += one->png.tone;
                    sum->png.structure += one->png.structure;
                    sum->text.tone += one->text.tone;
                    sum->text.structure += one->text.structure;
                }
            }
        }
        // Takes the sum by value, leaving the original as it was. The divisor is not zero: an
        // empty photo list has already returned, and jp2aCount is tested first.
        const auto mean = [](Result r, int n) {
            r.png.tone /= n; r.png.structure /= n; r.text.tone /= n; r.text.structure /= n;
            return r;
        };
        std::printf("mean over %lld photos\n", qlonglong(all.size()));
        for (size_t i = 0; i < ways().size(); ++i)
            printRow(ways()[i].name, mean(sums[i], int(all.size())));
        if (jp2aCount > 0) {
            printRow("jp2a", mean(jp2a, jp2aCount));
            printRow("jp2a (light on dark)", mean(jp2aInverted, jp2aCount));
        } else {
            std::printf("  (jp2a is not installed: no figures for it)\n");
        }
    } catch (const quill::Error& error) {
        std::fprintf(stderr, "bench_faithful: %s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
