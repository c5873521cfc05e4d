// The art in a terminal: fitting into cells, the colours a terminal can show, blocks and braille,
// and the converter run in real pseudo-terminals of 120 x 40 and 80 x 24.
#include "CellArt.h"
#include "ConverterOptions.h"
#include "TerminalColours.h"

#include <QDir>
#include <QProcess>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <csignal>
#include <functional>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quill;

namespace {

// A run of the converter with its standard output (and error) on a pseudo-terminal.
struct PtyRun {
    QByteArray output; // what the terminal received
    int status = -1;   // as waitpid gives it
};

// Runs `program` (the converter unless given) in a new pseudo-terminal of `window` cells with only `environment` (and PATH)
// set. `whileWriting`, when given, is called with the child's pid once it is blocked writing to the
// terminal, which nobody reads until then.
PtyRun runInPty(const QStringList& arguments, const QStringList& environment, QSize window, const QString& folder,
                const std::function<void(pid_t)>& whileWriting = {},
                const QByteArray& program = QByteArrayLiteral(QUILLMARK_CONVERTER))
{
    PtyRun run;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return run;
    const QByteArray slaveName = ptsname(master);
    winsize size{};
    size.ws_col = ushort(window.width());
    size.ws_row = ushort(window.height());
    ioctl(master, TIOCSWINSZ, &size);

    QList<QByteArray> argumentBytes{program};
    for (const QString& argument : arguments)
        argumentBytes += argument.toUtf8();
    QList<QByteArray> environmentBytes{"PATH=" + qgetenv("PATH"), "QT_QPA_PLATFORM=offscreen"};
    for (const QString& variable : environment)
        environmentBytes += variable.toUtf8();
    std::vector<char*> argv, envp;
    for (QByteArray& bytes : argumentBytes)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);
    for (QByteArray& bytes : environmentBytes)
        envp.push_back(bytes.data());
    envp.push_back(nullptr);
    const QByteArray directory = QFile::encodeName(folder);

    const pid_t child = fork();
    if (child == 0) {
        setsid();
        const int slave = open(slaveName.constData(), O_RDWR); // the controlling terminal
        if (slave < 0 || chdir(directory.constData()) != 0)
            _exit(127);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        close(master);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (whileWriting) {
        // Blocked in write(2) on the full terminal: its system call is number 1.
        const QString syscall = QStringLiteral("/proc/%1/syscall").arg(child);
        for (int polls = 0; polls < 600000; ++polls) {
            QFile file(syscall);
            if (file.open(QIODevice::ReadOnly) && file.readAll().startsWith("1 "))
                break;
            usleep(500);
        }
        whileWriting(child);
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0)
            break; // EIO once the child and its terminal are gone
        run.output.append(buffer, got);
    }
    waitpid(child, &run.status, 0);
    close(master);
    return run;
}

QStringList linesOf(const QByteArray& output)
{
    QString text = QString::fromUtf8(output);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString withoutEscapes(QString line)
{
    static const QRegularExpression sgr(QStringLiteral("\x1b\\[[0-9;]*m"));
    return line.remove(sgr);
}

// Every SGR sequence of the output, in order: "38;2;1;2;3", "0", ...
QStringList sgrSequences(const QByteArray& output)
{
    static const QRegularExpression sgr(QStringLiteral("\x1b\\[([0-9;]*)m"));
    QStringList found;
    for (const QRegularExpressionMatch& match : sgr.globalMatch(QString::fromUtf8(output)))
        found += match.captured(1);
    return found;
}

// The widest line in characters (code points) once the escapes are taken out.
int widestLine(const QStringList& lines)
{
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, int(withoutEscapes(line).toUcs4().size()));
    return widest;
}

} // namespace

class TerminalTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // A photo three times as wide as high, and a square one, both in colour.
        QImage wide(300, 100, QImage::Format_RGB32);
        for (int y = 0; y < wide.height(); ++y)
            for (int x = 0; x < wide.width(); ++x)
                wide.setPixel(x, y, qRgb(x * 255 / 299, y * 255 / 99, 128));
        QVERIFY(wide.save(dir_.filePath(QStringLiteral("wide.jpg")), "JPEG", 95));
        QImage square(200, 200, QImage::Format_RGB32);
        for (int y = 0; y < square.height(); ++y)
            for (int x = 0; x < square.width(); ++x)
                square.setPixel(x, y, qRgb(255 - x, (x + y) / 2, y));
        QVERIFY(square.save(dir_.filePath(QStringLiteral("square.png"))));
    }

    // Worked by hand: rows = columns x aspect x height / width, or the rows limit and the columns
    // from them.
    void fittedCells_data()
    {
        QTest::addColumn<QSize>("content");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<double>("aspect");
        QTest::addColumn<QSize>("cells");
        QTest::newRow("square in 120 x 39") << QSize(512, 512) << QSize(120, 39) << 0.5 << QSize(78, 39);
        QTest::newRow("square in 80 x 23") << QSize(512, 512) << QSize(80, 23) << 0.5 << QSize(46, 23);
        QTest::newRow("wide in 120 x 39") << QSize(300, 100) << QSize(120, 39) << 0.5 << QSize(120, 20);
        QTest::newRow("columns only") << QSize(1000, 500) << QSize(100, 0) << 0.5 << QSize(100, 25);
        QTest::newRow("rows only") << QSize(100, 100) << QSize(0, 10) << 0.5 << QSize(20, 10);
        QTest::newRow("square cells") << QSize(100, 200) << QSize(50, 50) << 1.0 << QSize(25, 50);
        QTest::newRow("a sliver keeps one row") << QSize(1000, 1) << QSize(80, 24) << 0.5 << QSize(80, 1);
        QTest::newRow("small photos are enlarged") << QSize(4, 4) << QSize(80, 23) << 0.5 << QSize(46, 23);
    }

    void fittedCells()
    {
        QFETCH(QSize, content);
        QFETCH(QSize, box);
        QFETCH(double, aspect);
        QTEST(quill::fittedCells(content, box, aspect), "cells");
    }

    void colourDepthFromTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("noColor");
        QTest::addColumn<QByteArray>("colorTerm");
        QTest::addColumn<QByteArray>("term");
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<int>("depth");
        QTest::newRow("truecolor") << QByteArray() << QByteArray("truecolor") << QByteArray("xterm") << true
                                   << int(ColourDepth::Full);
        QTest::newRow("24bit") << QByteArray() << QByteArray("24bit") << QByteArray() << true << int(ColourDepth::Full);
        QTest::newRow("256color") << QByteArray() << QByteArray() << QByteArray("tmux-256color") << true
                                  << int(ColourDepth::Palette256);
        QTest::newRow("linux console") << QByteArray() << QByteArray() << QByteArray("linux") << true
                                       << int(ColourDepth::Palette16);
        QTest::newRow("NO_COLOR wins") << QByteArray("1") << QByteArray("truecolor") << QByteArray("xterm-256color")
                                       << true << int(ColourDepth::None);
        QTest::newRow("empty NO_COLOR is not set") << QByteArray("") << QByteArray() << QByteArray("xterm") << true
                                                   << int(ColourDepth::Palette16);
        QTest::newRow("ANSI text into a file") << QByteArray() << QByteArray() << QByteArray("xterm") << false
                                               << int(ColourDepth::Full);
    }

    void colourDepthFromTheEnvironment()
    {
        QFETCH(QByteArray, noColor);
        QFETCH(QByteArray, colorTerm);
        QFETCH(QByteArray, term);
        QFETCH(bool, terminal);
        QTEST(int(colourDepthFor({noColor, colorTerm, term, terminal})), "depth");
    }

    // The palettes' entries as xterm defines them; the nearest in OKLab.
    void nearestPaletteEntries_data()
    {
        QTest::addColumn<quint32>("rgb");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("entry");
        QTest::newRow("red in 256") << 0xFF0000u << int(ColourDepth::Palette256) << 196;
        QTest::newRow("grey 128 in 256") << 0x808080u << int(ColourDepth::Palette256) << 244;
        QTest::newRow("black in 256") << 0x000000u << int(ColourDepth::Palette256) << 16;
        QTest::newRow("cube colour in 256") << 0x5f87afu << int(ColourDepth::Palette256) << 67;
        QTest::newRow("white in 16") << 0xFFFFFFu << int(ColourDepth::Palette16) << 15;
        QTest::newRow("dark red in 16") << 0xC00000u << int(ColourDepth::Palette16) << 1;
        QTest::newRow("sky blue in 16") << 0x60FFFFu << int(ColourDepth::Palette16) << 14;
    }

    void nearestPaletteEntries()
    {
        QFETCH(quint32, rgb);
        QFETCH(int, depth);
        QTEST(nearestPaletteEntry(rgb, ColourDepth(depth)), "entry");
    }

    void sgrSequencesByDepth()
    {
        QCOMPARE(sgrColour(0x102030, ColourDepth::Full, false), QByteArray("\x1b[38;2;16;32;48m"));
        QCOMPARE(sgrColour(0xFF0000, ColourDepth::Palette256, true), QByteArray("\x1b[48;5;196m"));
        QCOMPARE(sgrColour(0xFFFFFF, ColourDepth::Palette16, true), QByteArray("\x1b[107m"));
        QCOMPARE(sgrColour(0xC00000, ColourDepth::Palette16, false), QByteArray("\x1b[31m"));
        QCOMPARE(sgrColour(0xC00000, ColourDepth::None, false), QByteArray());
    }

    // Half blocks: the top pixel's colour on the bottom one's; shades by the two pixels' ink.
    void blocks()
    {
        const quint32 pixels[] = {0xFFFF0000, 0xFF0000FF};
        const CellArt art = symbolArt({pixels, 1, 2, 1}, Symbols::Blocks, 0xFFFFFFFF, false);
        QCOMPARE(art.columns, 1);
        QCOMPARE(art.rows, 1);
        QCOMPARE(art.symbols.front(), char32_t(0x2580));
        QCOMPARE(art.ink.front(), 0xFFFF0000u);
        QCOMPARE(art.paper.front(), 0xFF0000FFu);
        const quint32 shades[] = {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF};
        const CellArt shaded = symbolArt({shades, 2, 2, 2}, Symbols::Blocks, 0xFFFFFFFF, true);
        QCOMPARE(shaded.symbols[0], char32_t(0x2588)); // black on white paper: full block
        QCOMPARE(shaded.symbols[1], U' ');
    }

    // Braille: every dot of black on white paper, none of white; on black paper the other way; and
    // a flat 18 % grey (half the light) lights about half the dots.
    void braille()
    {
        std::vector<quint32> black(8, 0xFF000000), white(8, 0xFFFFFFFF);
        QCOMPARE(symbolArt({black.data(), 2, 4, 2}, Symbols::Braille, 0xFFFFFFFF, false).symbols.front(), char32_t(0x28FF));
        QCOMPARE(symbolArt({white.data(), 2, 4, 2}, Symbols::Braille, 0xFFFFFFFF, false).symbols.front(), char32_t(0x2800));
        QCOMPARE(symbolArt({white.data(), 2, 4, 2}, Symbols::Braille, 0xFF000000, false).symbols.front(), char32_t(0x28FF));
        std::vector<quint32> grey(40 * 40, 0xFFBCBCBC); // sRGB 188: linear light 0.5
        const CellArt art = symbolArt({grey.data(), 40, 40, 40}, Symbols::Braille, 0xFFFFFFFF, false);
        int dots = 0;
        for (const char32_t symbol : art.symbols) {
            QVERIFY(symbol >= 0x2800 && symbol <= 0x28FF);
            dots += std::popcount(unsigned(symbol - 0x2800));
        }
        QVERIFY2(std::abs(dots - 800) <= 16, qPrintable(QString::number(dots)));
    }

    // No output named: a terminal gets the ANSI art fitted to its window less the prompt's row;
    // anything else the text rows.
    void noOutputFollowsStandardOutput()
    {
        TerminalSetting terminal;
        terminal.isTerminal = true;
        terminal.window = QSize(120, 40);
        terminal.colours = {{}, "truecolor", "xterm", true};
        ParsedArguments parsed = parseConverterArguments({QStringLiteral("p.jpg")}, terminal);
        QCOMPARE(parsed.action, ParsedArguments::Action::Convert);
        QCOMPARE(parsed.options.outputs, QList<OutputKind>{OutputKind::Ansi});
        QCOMPARE(parsed.options.textCells, QSize(120, 39));
        QCOMPARE(parsed.options.colours, ColourDepth::Full);
        QVERIFY(!parsed.options.faithful.isOff()); // the terminal view is the faithful art
        parsed = parseConverterArguments({QStringLiteral("--size"), QStringLiteral("x10"), QStringLiteral("p.jpg")},
                                         terminal);
        QCOMPARE(parsed.options.textCells, QSize(0, 10));

        parsed = parseConverterArguments({QStringLiteral("p.jpg")}, TerminalSetting{});
        QCOMPARE(parsed.options.outputs, QList<OutputKind>{OutputKind::Text});
        QCOMPARE(parsed.options.files.value(OutputKind::Text), QStringLiteral("-"));
        QVERIFY(!parsed.options.fitsText());
        QVERIFY(parsed.options.faithful.isOff()); // as --txt - gives them
    }

    void sizeValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QSize>("cells");
        QTest::newRow("both") << "100x30" << QSize(100, 30);
        QTest::newRow("columns") << "64" << QSize(64, 0);
        QTest::newRow("rows") << "x12" << QSize(0, 12);
        QTest::newRow("zero") << "0x10" << QSize();
        QTest::newRow("too wide") << "1001" << QSize();
        QTest::newRow("just x") << "x" << QSize();
        QTest::newRow("words") << "wide" << QSize();
    }

    void sizeValues()
    {
        QFETCH(QString, value);
        QFETCH(QSize, cells);
        const ParsedArguments parsed =
            parseConverterArguments({QStringLiteral("--size"), value, QStringLiteral("--txt"), QStringLiteral("-"),
                                     QStringLiteral("p.jpg")});
        if (cells.isValid()) {
            QCOMPARE(parsed.action, ParsedArguments::Action::Convert);
            QCOMPARE(parsed.options.textCells, cells);
        } else {
            QCOMPARE(parsed.action, ParsedArguments::Action::UsageError);
            QVERIFY2(parsed.error.startsWith(QStringLiteral("--size takes COLSxROWS")), qPrintable(parsed.error));
        }
    }

    // The photo fills the window (one side reaches its edge, the prompt's row left free) with its
    // proportions within one cell, at both sizes and for every kind of symbols.
    void fitsTheTerminal_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("photo");
        QTest::addColumn<double>("photoAspect"); // width over height
        QTest::addColumn<QString>("symbols");
        for (const QSize window : {QSize(120, 40), QSize(80, 24)}) {
            const QString size = QStringLiteral("%1x%2 ").arg(window.width()).arg(window.height());
            QTest::newRow(qPrintable(size + "wide jpeg")) << window << "wide.jpg" << 3.0 << "ascii";
            QTest::newRow(qPrintable(size + "square png")) << window << "square.png" << 1.0 << "ascii";
            QTest::newRow(qPrintable(size + "wide blocks")) << window << "wide.jpg" << 3.0 << "blocks";
            QTest::newRow(qPrintable(size + "square braille")) << window << "square.png" << 1.0 << "braille";
        }
    }

    void fitsTheTerminal()
    {
        QFETCH(QSize, window);
        QFETCH(QString, photo);
        QFETCH(double, photoAspect);
        QFETCH(QString, symbols);
        const PtyRun run = runInPty({"--symbols", symbols, photo}, {"COLORTERM=truecolor", "TERM=xterm-256color"},
                                    window, dir_.path());
        QVERIFY2(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0, run.output.constData());
        const QStringList lines = linesOf(run.output);
        const int rows = int(lines.size());
        const int columns = widestLine(lines);
        QVERIFY2(rows <= window.height() - 1 && columns <= window.width(), qPrintable(QStringLiteral("%1 x %2").arg(columns).arg(rows)));
        QVERIFY(rows == window.height() - 1 || columns == window.width());
        // Cells twice as high as wide: the art's width over its height is columns / (2 rows).
        QVERIFY2(std::abs(columns / photoAspect / 2 - rows) <= 1.0, qPrintable(QStringLiteral("%1 x %2").arg(columns).arg(rows)));
    }

    // The SGR colours the environment asks for, and nothing else; every line ends with a reset.
    void coloursAsTheEnvironmentSays_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("colour"); // what every colour sequence must look like
        QTest::newRow("truecolor") << QStringList{"COLORTERM=truecolor", "TERM=xterm-256color"} << "^[34]8;2;\\d+;\\d+;\\d+$";
        QTest::newRow("256 colours") << QStringList{"TERM=xterm-256color"} << "^[34]8;5;\\d+$";
        QTest::newRow("16 colours") << QStringList{"TERM=xterm"} << "^(3[0-7]|9[0-7]|4[0-7]|10[0-7])$";
        QTest::newRow("NO_COLOR") << QStringList{"NO_COLOR=1", "COLORTERM=truecolor"} << "";
    }

    void coloursAsTheEnvironmentSays()
    {
        QFETCH(QStringList, environment);
        QFETCH(QString, colour);
        for (const QString& symbols : {QStringLiteral("ascii"), QStringLiteral("blocks")}) {
            const PtyRun run = runInPty({"--symbols", symbols, "wide.jpg"}, environment, {80, 24}, dir_.path());
            QVERIFY2(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0, run.output.constData());
            if (colour.isEmpty()) {
                QVERIFY2(!run.output.contains('\x1b'), run.output.left(200).constData());
                continue;
            }
            const QRegularExpression wanted(colour);
            int colours = 0;
            for (const QString& sequence : sgrSequences(run.output)) {
                if (sequence == u"0")
                    continue;
                QVERIFY2(wanted.match(sequence).hasMatch(), qPrintable(sequence));
                ++colours;
            }
            QVERIFY(colours > 0);
            for (const QString& line : linesOf(run.output))
                QVERIFY2(line.endsWith(QStringLiteral("\x1b[0m")), qPrintable(line.right(20)));
        }
    }

    // Braille gives only braille patterns, blocks only the upper half block (the shades without
    // colours), besides the escapes.
    void symbolsGiveOnlyTheirCharacters_data()
    {
        QTest::addColumn<QString>("symbols");
        QTest::addColumn<QString>("colours");
        QTest::addColumn<QString>("allowed");
        QTest::newRow("braille") << "braille" << "full" << "^[\u2800-\u28FF]+$";
        QTest::newRow("braille without colours") << "braille" << "none" << "^[\u2800-\u28FF]+$";
        QTest::newRow("blocks") << "blocks" << "256" << "^\u2580+$";
        QTest::newRow("shades") << "blocks" << "none" << "^[ \u2591\u2592\u2593\u2588]+$";
    }

    void symbolsGiveOnlyTheirCharacters()
    {
        QFETCH(QString, symbols);
        QFETCH(QString, colours);
        QFETCH(QString, allowed);
        const PtyRun run = runInPty({"--symbols", symbols, "--colors", colours, "square.png"}, {}, {120, 40}, dir_.path());
        QVERIFY2(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0, run.output.constData());
        const QRegularExpression only(allowed);
        const QStringList lines = linesOf(run.output);
        QCOMPARE(lines.size(), 39);
        for (const QString& line : lines)
            QVERIFY2(only.match(withoutEscapes(line)).hasMatch(), qPrintable(withoutEscapes(line)));
    }

    // Not a terminal: the rows of --txt -, without a single escape.
    void pipedOutputIsTheTextRows()
    {
        QProcess converter;
        converter.setWorkingDirectory(dir_.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("COLORTERM"), QStringLiteral("truecolor"));
        converter.setProcessEnvironment(environment);
        converter.start(QStringLiteral(QUILLMARK_CONVERTER), {QStringLiteral("wide.jpg")});
        QVERIFY(converter.waitForFinished(120000));
        const QByteArray rows = converter.readAllStandardOutput();
        converter.start(QStringLiteral(QUILLMARK_CONVERTER), {QStringLiteral("--txt"), QStringLiteral("-"), QStringLiteral("wide.jpg")});
        QVERIFY(converter.waitForFinished(120000));
        QVERIFY(!rows.isEmpty());
        QVERIFY(!rows.contains('\x1b'));
        QCOMPARE(rows, converter.readAllStandardOutput());
    }

    // The web page of braille: only braille patterns in its <pre>, 40 cells a row.
    void webPageOfBraille()
    {
        QProcess converter;
        converter.setWorkingDirectory(dir_.path());
        converter.start(QStringLiteral(QUILLMARK_CONVERTER), {"--html", "-", "--symbols", "braille", "--size", "40", "square.png"});
        QVERIFY(converter.waitForFinished(120000));
        QCOMPARE(converter.exitCode(), 0);
        const QString page = QString::fromUtf8(converter.readAllStandardOutput());
        const qsizetype start = page.indexOf(QStringLiteral("<pre>")), end = page.indexOf(QStringLiteral("</pre>"));
        QVERIFY(start >= 0 && end > start);
        QString text = page.mid(start + 5, end - start - 5);
        text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        const QStringList rows = text.split(u'\n');
        QCOMPARE(rows.size(), 20); // a square photo in cells twice as high as wide
        static const QRegularExpression braille(QStringLiteral("^(&#(10[2-9]\\d\\d|1[01]\\d\\d\\d);){40}$"));
        for (const QString& row : rows) {
            QVERIFY2(braille.match(row).hasMatch(), qPrintable(row.left(80)));
            for (const QRegularExpressionMatch& code : QRegularExpression(QStringLiteral("&#(\\d+);")).globalMatch(row)) {
                const int symbol = code.captured(1).toInt();
                QVERIFY2(symbol >= 0x2800 && symbol <= 0x28FF, qPrintable(QString::number(symbol)));
            }
        }
    }

    // SIGINT while the converter is blocked halfway through its ANSI text: the terminal still gets
    // the reset after the last colour. And a pipe closed after three rows leaves it reset too.
    void theTerminalIsLeftAsItWas()
    {
        const PtyRun stopped = runInPty({"--size", "1000x1000", "--symbols", "blocks", "square.png"},
                                        {"COLORTERM=truecolor"}, {120, 40}, dir_.path(),
                                        [](pid_t child) { kill(child, SIGINT); });
        QVERIFY2(WIFSIGNALED(stopped.status) && WTERMSIG(stopped.status) == SIGINT,
                 qPrintable(QString::number(stopped.status)));
        QVERIFY(stopped.output.size() > 4096);
        QVERIFY(stopped.output.size() < 1000 * 1000); // stopped halfway, not at the end
        QCOMPARE(sgrSequences(stopped.output).last(), QStringLiteral("0"));

        const PtyRun cut =
            runInPty({"-c", QStringLiteral("'%1' --ansi --size 1000 --symbols blocks square.png | head -n 3").arg(QUILLMARK_CONVERTER)},
                     {"COLORTERM=truecolor"}, {120, 40}, dir_.path(), {}, "/bin/sh");
        QCOMPARE(linesOf(cut.output).size(), 3);
        QCOMPARE(sgrSequences(cut.output).last(), QStringLiteral("0"));
    }

private:
    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(TerminalTest)
#include "test_terminal.moc"
