// The desktop program with a big photo as a user meets it: the real program on Xvfb with the
// openbox window manager, driven through X with xdotool and watched through X (the pixels on the
// screen), so that every figure ends when the user can see the result. Prints each figure of each
// run with its goal. Run through bench/desktop-bench.sh.
//
// Usage: bench_desktop [RUNS]   (needs Xvfb, openbox and xdotool; default 2 runs)
#include "XSession.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <unistd.h>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

using Window = XSession::Window;

constexpr QSize kScreen(1280, 800);
constexpr int kLongestWaitMs = 30000;
constexpr int kLightSteps = 10;

// Where the screens show the photo's centre, in client coordinates: the model 1 preview and the
// text-only screen's right preview (the photo with the light).
constexpr QPoint kColourPreviewCentre(400, 248);
constexpr QPoint kLitPreviewCentre(596, 316);
// The buttons and cards clicked, in client coordinates.
constexpr QPoint kQuillmarkButton(740, 43);
constexpr QPoint kPreviousItem(30, 12);
constexpr QPoint kRightCard(616, 330);
constexpr QPoint kTrackBarHandle(400, 585); // the handle at 50: a click there only takes the focus

// The photo's channels stay at or below 200, so that with the light of 50 nothing is pure white:
// pure white on the screen is the text-only result's background. Its centre is a purple disc,
// which no screen shows but the previews.
constexpr QRgb kDisc = qRgb(200, 0, 200);
constexpr QRgb kSlate = qRgb(47, 79, 79); // the colour-text result's background

bool isStartScreen(const Window& w)
{
    return w.name == u"Quillmark" && w.client.size() == QSize(827, 637);
}
bool isInputScreen(const Window& w)
{
    return w.name == u"Quillmark" && w.client.size() == QSize(800, 600);
}
bool isResultWindow(const Window& w)
{
    return w.name == u"Quillmark" && w.client.width() > 827;
}

QString makePhoto(const QString& path, QSize size)
{
    QImage photo(size, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int noise = int(random.bounded(24));
            row[x] = qRgb(x * 170 / size.width() + noise, y * 170 / size.height() + noise, 100 + noise);
        }
    }
    QPainter painter(&photo);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kDisc));
    const int radius = size.height() / 5;
    painter.drawEllipse(QPoint(size.width() / 2, size.height() / 2), radius, radius);
    painter.end();
    if (!photo.save(path, "JPEG", 90))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

class Screen {
public:
    explicit Screen(const QByteArray& display) : display_(XOpenDisplay(display.constData()))
    {
        if (!display_)
            qFatal("cannot open display %s", display.constData());
    }
    ~Screen() { XCloseDisplay(display_); }

    // The share of the pixels of a size x size square centred at `centre` (root coordinates)
    // that are exactly `colour`.
    double shareOf(QRgb colour, QPoint centre, int size = 64)
    {
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), centre.x() - size / 2, centre.y() - size / 2,
                                  unsigned(size), unsigned(size), AllPlanes, ZPixmap);
        if (!image)
            return 0;
        int matching = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                matching += (XGetPixel(image, x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        XDestroyImage(image);
        return matching / double(size * size);
    }

    QRgb pixel(QPoint at)
    {
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), at.x(), at.y(), 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0;
        const QRgb value = QRgb(XGetPixel(image, 0, 0) | 0xFF000000u);
        XDestroyImage(image);
        return value;
    }

private:
    Display* display_;
};

bool near(QRgb a, QRgb b, int tolerance = 16)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Polls `condition` every 2 ms; the milliseconds since `clock` started when it first held, or
// nothing after kLongestWaitMs.
std::optional<double> timeUntil(const QElapsedTimer& clock, const std::function<bool()>& condition)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kLongestWaitMs) {
        if (condition())
            return clock.nsecsElapsed() / 1e6;
        QThread::msleep(2);
    }
    return std::nullopt;
}

struct Run {
    double smallStart = 0;
    double bigStart = 0;
    double colourConversion = 0;
    double textOnlyConversion = 0;
    double lightStepMedian = 0;
    double lightStepLongest = 0;
    double peakMegabytes = 0;
    // The program's own CPU time (all its threads, in 10 ms ticks) in the same spans: what the work
    // costs when other jobs share the cores and stretch the wall-clock figures.
    double smallStartCpu = 0;
    double bigStartCpu = 0;
    double colourConversionCpu = 0;
    double textOnlyConversionCpu = 0;
    double lightStepCpu = 0;
    double driverMs = 0; // one xdotool run, spent before the program sees the input
};

class Bench {
public:
    Bench(XSession& x, const QString& app) : x_(x), app_(app), screen_(x.environment().value("DISPLAY").toLocal8Bit()) {}

    std::optional<Run> run(const QString& small, const QString& big)
    {
        Run figures;
        const std::optional<double> smallStart = start(small);
        stop();
        if (!smallStart)
            return fail("the small photo's input screen never showed");
        figures.smallStart = *smallStart;
        figures.smallStartCpu = startCpu_;
        const std::optional<double> bigStart = start(big);
        if (!bigStart)
            return fail("the big photo's input screen never showed");
        figures.bigStart = *bigStart;
        figures.bigStartCpu = startCpu_;

        // Model 1: "Quillmark..." until the picture is on the screen.
        const Window colourInput = *x_.waitFor(isInputScreen);
        const QPoint middle(kScreen.width() / 2, kScreen.height() / 2);
        pointAt(colourInput, kQuillmarkButton);
        double cpu = programCpuMs();
        std::optional<double> shown = timed([&] { pressButton(); },
                                            [&] { return screen_.shareOf(kSlate, middle) > 0.25; });
        if (!shown)
            return fail("the colour-text result never showed");
        figures.colourConversion = *shown;
        figures.colourConversionCpu = programCpuMs() - cpu;

        // On to the text-only input screen, which holds the photo from the command line.
        const std::optional<Window> result = x_.waitFor(isResultWindow);
        click(*result, kPreviousItem);
        x_.waitForNone(isResultWindow);
        click(*x_.waitFor(isInputScreen), kPreviousItem);
        const std::optional<Window> start = x_.waitFor(isStartScreen);
        if (!start)
            return fail("no start screen");
        click(*start, kRightCard);
        const std::optional<Window> textInput = x_.waitFor(isInputScreen);
        const QPoint litCentre = textInput->client.topLeft() + kLitPreviewCentre;
        if (!timed([] {}, [&] { return near(screen_.pixel(litCentre), qRgb(250, 50, 250)); }))
            return fail("the text-only input screen never showed the lit photo");

        // Light steps: Right on the focused track bar, until the right preview changes.
        click(*textInput, kTrackBarHandle);
        QThread::msleep(300);
        std::vector<double> steps;
        std::vector<double> stepCpus;
        for (int step = 0; step < kLightSteps; ++step) {
            const QRgb before = screen_.pixel(litCentre);
            cpu = programCpuMs();
            const std::optional<double> changed =
                timed([&] { pressKey(QStringLiteral("Right")); }, [&] { return screen_.pixel(litCentre) != before; });
            if (!changed)
                return fail("a light step never showed");
            steps.push_back(*changed);
            stepCpus.push_back(programCpuMs() - cpu);
            QThread::msleep(100);
        }
        std::sort(steps.begin(), steps.end());
        figures.lightStepMedian = steps[steps.size() / 2];
        figures.lightStepLongest = steps.back();
        std::sort(stepCpus.begin(), stepCpus.end());
        figures.lightStepCpu = stepCpus[stepCpus.size() / 2];
        // The driver's own share: xdotool pressing a key no screen uses.
        std::vector<double> driver;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer clock;
            clock.start();
            pressKey(QStringLiteral("Shift_L"));
            driver.push_back(clock.nsecsElapsed() / 1e6);
        }
        std::sort(driver.begin(), driver.end());
        figures.driverMs = driver[driver.size() / 2];

        // Model 2: "Quillmark..." until the picture is on the screen.
        pointAt(*textInput, kQuillmarkButton);
        cpu = programCpuMs();
        shown = timed([&] { pressButton(); },
                      [&] { return screen_.shareOf(qRgb(255, 255, 255), middle) > 0.25; });
        if (!shown)
            return fail("the text-only result never showed");
        figures.textOnlyConversion = *shown;
        figures.textOnlyConversionCpu = programCpuMs() - cpu;
        QThread::msleep(500);
        figures.peakMegabytes = peakMegabytes();
        stop();
        return figures;
    }

private:
    std::optional<Run> fail(const char* what)
    {
        std::fprintf(stderr, "bench_desktop: %s\n", what);
        x_.screenshot(QDir::temp().filePath(QStringLiteral("bench_desktop-failure.png")));
        stop();
        return std::nullopt;
    }

    // From the program's start until its first input screen shows the photo.
    std::optional<double> start(const QString& photo)
    {
        QElapsedTimer clock;
        program_.setProcessEnvironment(x_.environment());
        program_.setProcessChannelMode(QProcess::ForwardedChannels);
        clock.start();
        program_.start(app_, {photo});
        if (!program_.waitForStarted(20000))
            return std::nullopt;
        const std::optional<double> shown = timeUntil(clock, [&] {
            for (const Window& window : x_.windows())
                if (isInputScreen(window) && near(screen_.pixel(window.client.topLeft() + kColourPreviewCentre), kDisc))
                    return true;
            return false;
        });
        startCpu_ = programCpuMs();
        return shown;
    }

    // The CPU time the program has had so far, all its threads, also those that have ended
    // (utime + stime, in the kernel's clock ticks).
    double programCpuMs()
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(program_.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray line = stat.readAll();
        // The fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            return 0;
        return (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / sysconf(_SC_CLK_TCK);
    }

    void stop()
    {
        if (program_.state() == QProcess::NotRunning)
            return;
        program_.kill();
        program_.waitForFinished(10000);
        x_.waitForNone([](const Window& window) { return window.name.contains(u"Quillmark"); }, 10000);
    }

    // Clicks once the window is active, as a user would.
    void click(const Window& window, QPoint at)
    {
        pointAt(window, at);
        pressButton();
    }

    // The pointer moved over `at` once the window is active, untimed: a timed click is then only
    // the button (one short xdotool run, whose few milliseconds count against the program).
    void pointAt(const Window& window, QPoint at)
    {
        XSession::waitUntil([&] { return x_.activeWindow() == window.id; }, 5000);
        QThread::msleep(200);
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                                     QString::number(window.client.x() + at.x()),
                                                     QString::number(window.client.y() + at.y())});
    }
    static void pressButton() { QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")}); }
    static void pressKey(const QString& key) { QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), key}); }

    // From just before `act` until `shown` holds.
    std::optional<double> timed(const std::function<void()>& act, const std::function<bool()>& shown)
    {
        QElapsedTimer clock;
        clock.start();
        act();
        return timeUntil(clock, shown);
    }

    double peakMegabytes()
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(program_.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
        return 0;
    }

    XSession& x_;
    QString app_;
    Screen screen_;
    QProcess program_;
    double startCpu_ = 0;
};

const char* verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 2;
    QTemporaryDir dir;
    const QString small = makePhoto(dir.filePath(QStringLiteral("small.jpg")), QSize(1600, 1067));
    const QString big = makePhoto(dir.filePath(QStringLiteral("big.jpg")), QSize(6000, 4000));
    const QString app = qEnvironmentVariable("QUILLMARK_APP_UNDER_TEST", QStringLiteral(QUILLMARK_APP));

    XSession x;
    if (!x.start(kScreen)) {
        std::fprintf(stderr, "bench_desktop: %s\n", qPrintable(x.error()));
        return 1;
    }
    qputenv("DISPLAY", x.environment().value(QStringLiteral("DISPLAY")).toLocal8Bit()); // for xdotool
    std::printf("program: %s\nphotos: 1600 x 1067 and 6000 x 4000 JPEG; screen %d x %d (Xvfb, openbox)\n",
                qPrintable(app), kScreen.width(), kScreen.height());
    Bench bench(x, app);
    bool allMet = true;
    for (int i = 1; i <= runs; ++i) {
        const std::optional<Run> run = bench.run(small, big);
        if (!run)
            return 1;
        const double ratio = run->bigStart / run->smallStart;
        const bool starts = ratio <= 1.8;
        const bool colour = run->colourConversion <= 350;
        const bool textOnly = run->textOnlyConversion <= 250;
        const bool light = run->lightStepMedian <= 50;
        const bool memory = run->peakMegabytes <= 250;
        std::printf("run %d\n", i);
        std::printf("  start to the first input screen: small %.0f ms (cpu %.0f), 24 MP %.0f ms (cpu %.0f): %.2f x "
                    "(goal <= 1.8 x): %s\n",
                    run->smallStart, run->smallStartCpu, run->bigStart, run->bigStartCpu, ratio, verdict(starts));
        std::printf("  model 1 \"Quillmark...\" to the picture on screen: %.0f ms (cpu %.0f) (goal <= 350 ms): %s\n",
                    run->colourConversion, run->colourConversionCpu, verdict(colour));
        std::printf("  model 2 \"Quillmark...\" to the picture on screen: %.0f ms (cpu %.0f) (goal <= 250 ms): %s\n",
                    run->textOnlyConversion, run->textOnlyConversionCpu, verdict(textOnly));
        std::printf("  light step to the preview on screen: median %.0f ms (cpu %.1f), longest %.0f ms of %d "
                    "(goal median <= 50 ms): %s\n",
                    run->lightStepMedian, run->lightStepCpu, run->lightStepLongest, kLightSteps, verdict(light));
        std::printf("  (each timed input is one xdotool run, counted against the program: %.0f ms of it)\n",
                    run->driverMs);
        std::printf("  peak memory after both conversions: %.0f MB (goal <= 250 MB): %s\n", run->peakMegabytes,
                    verdict(memory));
        allMet = allMet && starts && colour && textOnly && light && memory;
    }
    std::printf("%s\n", allMet ? "every goal met in every run" : "some goal NOT MET");
    return allMet ? 0 : 2;
}
