// The desktop program on a real X server with a real window manager (Xvfb and openbox), checked
// through X as the window manager sees it: the result windows fixed in size and maximised at every
// show, their frame on the screen; the input screens fixed at their client sizes; the About window
// above the screens but below the program's dialogs and message boxes, and below the web browser
// its donation button opens; the command line counted as typed; the keyboard; copying a result.
//
// The program under test is the one built beside this test, or the one named by the environment
// variable QUILLMARK_APP_UNDER_TEST (to run these checks against another build).
#include "XSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using Window = XSession::Window;

namespace {

constexpr QSize kScreen(1280, 800);

bool named(const Window& window, const char* name)
{
    return window.name == QLatin1String(name);
}
bool isStartScreen(const Window& window)
{
    return named(window, "Quillmark") && window.client.size() == QSize(827, 637);
}
bool isInputScreen(const Window& window)
{
    return named(window, "Quillmark") && window.client.size() == QSize(800, 600);
}
bool isResultWindow(const Window& window)
{
    return named(window, "Quillmark") && window.client.width() > 827;
}
bool isAbout(const Window& window)
{
    return named(window, "About Quillmark");
}
bool isErrorBox(const Window& window)
{
    return named(window, "Error");
}
bool isFileDialog(const Window& window)
{
    return window.type == u"_NET_WM_WINDOW_TYPE_DIALOG" && !isErrorBox(window);
}

QString programUnderTest()
{
    const QString chosen = qEnvironmentVariable("QUILLMARK_APP_UNDER_TEST");
    return chosen.isEmpty() ? QStringLiteral(QUILLMARK_APP) : chosen;
}

QString describe(const Window& window)
{
    return QStringLiteral("%1 client %2,%3 %4x%5 frame %6,%7 %8x%9 state [%10]")
        .arg(window.name)
        .arg(window.client.x()).arg(window.client.y()).arg(window.client.width()).arg(window.client.height())
        .arg(window.frame.x()).arg(window.frame.y()).arg(window.frame.width()).arg(window.frame.height())
        .arg(window.state.join(u' '));
}

} // namespace

class WindowManagerTest : public QObject {
    Q_OBJECT

private:
    XSession x_;
    QTemporaryDir dir_;
    QString photo_;
    QProcess program_;
    QString browserPidFile_; // written by the stand-in web browser

    // The program's output goes to the test's own, unless `keepOutput` (then it is read with
    // program_.readAllStandardError()). `without` names variables taken out of its environment.
    void startProgram(const QStringList& arguments, const QProcessEnvironment& extra = {}, bool keepOutput = false,
                      const QStringList& without = {})
    {
        QProcessEnvironment environment = x_.environment();
        for (const QString& name : extra.keys())
            environment.insert(name, extra.value(name));
        for (const QString& name : without)
            environment.remove(name);
        program_.setProcessEnvironment(environment);
        program_.setProcessChannelMode(keepOutput ? QProcess::SeparateChannels : QProcess::ForwardedChannels);
        program_.start(programUnderTest(), arguments);
        QVERIFY2(program_.waitForStarted(20000), qPrintable(program_.errorString()));
    }

    void stopProgram()
    {
        if (program_.state() == QProcess::NotRunning)
            return;
        program_.kill();
        program_.waitForFinished(10000);
        x_.waitForNone([](const Window& window) { return window.name.contains(u"Quillmark"); }, 10000);
    }

    // Clicks once the window is framed and active: a click that arrives before the program has
    // taken the window over could be lost.
    void click(const Window& window, QPoint at, bool active = true)
    {
        if (active)
            x_.waitUntil([&] { return x_.activeWindow() == window.id; }, 5000);
        x_.waitFor([&](const Window& w) { return w.id == window.id && w.frame != w.client; }, 5000);
        QThread::msleep(200);
        x_.click(window, at);
    }

    // Waits until `window` is active and holds the keyboard focus: the window manager names the
    // active window before or after it moves the focus, and keys sent in between are lost.
    bool takesKeys(const Window& window)
    {
        return x_.waitUntil([&] { return x_.activeWindow() == window.id && x_.hasKeyboardFocus(window.id); });
    }

    Window waitFor(const std::function<bool(const Window&)>& matches, const char* what)
    {
        const std::optional<Window> window = x_.waitFor(matches);
        if (!window) {
            QStringList shown;
            for (const Window& each : x_.windows())
                shown += describe(each);
            qWarning("no %s; the windows: %s", what, qPrintable(shown.join(QStringLiteral("; "))));
            return {};
        }
        return *window;
    }

    // Ctrl+O on the active input screen, the photo's path typed into the dialog, Enter.
    void openByKeyboard(const Window& input)
    {
        QVERIFY(takesKeys(input));
        x_.keys({QStringLiteral("ctrl+o")});
        const Window dialog = waitFor(isFileDialog, "open dialog");
        QVERIFY(dialog.id);
        QVERIFY(takesKeys(dialog));
        x_.type(photo_);
        x_.keys({QStringLiteral("Return")});
        QVERIFY(x_.waitForNone(isFileDialog));
        QVERIFY(takesKeys(input));
    }

    // The save command `rightOfPrevious` entries right of "<-- Previous", a name typed, Enter:
    // the file `written` appears.
    void saveByKeyboard(const Window& result, int rightOfPrevious, const QString& typed, const QString& written)
    {
        QVERIFY(takesKeys(result));
        QStringList keys{QStringLiteral("F10")};
        for (int i = 0; i < rightOfPrevious; ++i)
            keys += QStringLiteral("Right");
        x_.keys(keys + QStringList{QStringLiteral("Return")});
        const Window dialog = waitFor(isFileDialog, "save dialog");
        QVERIFY(dialog.id);
        QVERIFY(takesKeys(dialog));
        x_.type(typed);
        x_.keys({QStringLiteral("Return")});
        QVERIFY2(x_.waitUntil([&] { return QFileInfo(written).size() > 0; }), qPrintable(written));
        QVERIFY(x_.waitForNone(isFileDialog));
    }

    // What a fixed-size, maximised result window filling the screen looks like to X.
    void expectFilledScreen(const Window& result)
    {
        QVERIFY2(result.minimumSize && result.maximumSize, "the window manager is given no minimum or maximum size");
        QCOMPARE(*result.minimumSize, *result.maximumSize);
        QCOMPARE(*result.minimumSize, result.client.size());
        QVERIFY2(result.state.contains(u"_NET_WM_STATE_MAXIMIZED_VERT")
                     && result.state.contains(u"_NET_WM_STATE_MAXIMIZED_HORZ"),
                 qPrintable(describe(result)));
        QCOMPARE(result.frame, QRect(QPoint(0, 0), kScreen));
        for (const char* action : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
            QVERIFY2(!result.allowedActions.contains(QLatin1String(action)), action);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(x_.start(kScreen), qPrintable(x_.error()));
        QImage photo(400, 300, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y, qRgb(x * 255 / 400, y * 255 / 300, 128));
        photo_ = dir_.filePath(QStringLiteral("photo.png"));
        QVERIFY(photo.save(photo_));
    }

    void cleanup()
    {
        if (QTest::currentTestFailed())
            x_.screenshot(QDir::temp().filePath(QStringLiteral("test_window_manager-%1.png")
                                                    .arg(QString::fromLatin1(QTest::currentTestFunction()))));
        stopProgram();
        if (browserPidFile_.isEmpty())
            return;
        QFile pid(browserPidFile_);
        if (pid.open(QIODevice::ReadOnly))
            QProcess::execute(QStringLiteral("kill"), {QString::fromLatin1(pid.readAll().trimmed())});
        pid.remove();
        browserPidFile_.clear();
    }

    void resultWindowsAreFixedAndMaximisedAtEveryShow_data()
    {
        QTest::addColumn<bool>("colourModel");
        QTest::newRow("TForm4") << true;
        QTest::newRow("TForm6") << false;
    }

    void resultWindowsAreFixedAndMaximisedAtEveryShow()
    {
        QFETCH(bool, colourModel);
        startProgram({photo_});
        Window input = waitFor(isInputScreen, "input screen");
        QVERIFY(input.id);
        if (!colourModel) {
            click(input, QPoint(30, 12)); // "<-- Previous"
            const Window start = waitFor(isStartScreen, "start screen");
            QVERIFY(start.id);
            click(start, QPoint(616, 330)); // the right card
            input = waitFor(isInputScreen, "text-only input screen");
            QVERIFY(input.id);
        }
        for (int show = 1; show <= 2; ++show) {
            click(input, QPoint(740, 43)); // "Quillmark..."
            const Window result = waitFor(isResultWindow, "result window");
            QVERIFY(result.id);
            // Settled: the window manager has put its frame around the window.
            x_.waitFor([&](const Window& w) { return w.id == result.id && w.frame != w.client; }, 5000);
            expectFilledScreen(*x_.waitFor([&](const Window& w) { return w.id == result.id; }));
            if (QTest::currentTestFailed())
                return;
            // The user restores it; it comes back maximised the next time it is shown.
            x_.restore(result.id);
            x_.waitFor([&](const Window& w) { return w.id == result.id && !w.state.contains(u"_NET_WM_STATE_MAXIMIZED_VERT"); },
                       3000);
            click(result, QPoint(30, 12)); // "<-- Previous"
            QVERIFY(x_.waitForNone(isResultWindow));
            input = waitFor(isInputScreen, "input screen again");
            QVERIFY(input.id);
        }
    }

    void inputScreensAreFixedAtTheirClientSizes()
    {
        startProgram({});
        const Window start = waitFor(isStartScreen, "start screen");
        QVERIFY(start.id);
        QCOMPARE(start.minimumSize, std::optional<QSize>(QSize(827, 637)));
        QCOMPARE(start.maximumSize, std::optional<QSize>(QSize(827, 637)));
        for (const QPoint card : {QPoint(208, 330), QPoint(616, 330)}) {
            click(start, card);
            const Window input = waitFor(isInputScreen, "input screen");
            QVERIFY(input.id);
            QCOMPARE(input.client.size(), QSize(800, 600));
            QCOMPARE(input.minimumSize, std::optional<QSize>(QSize(800, 600)));
            QCOMPARE(input.maximumSize, std::optional<QSize>(QSize(800, 600)));
            QVERIFY(!input.allowedActions.contains(u"_NET_WM_ACTION_RESIZE"));
            click(input, QPoint(30, 12)); // "<-- Previous"
            QVERIFY(waitFor(isStartScreen, "start screen again").id);
        }
    }

    void aboutStaysAboveTheScreensButBelowTheProgramsDialogs()
    {
        startProgram({photo_});
        const Window input = waitFor(isInputScreen, "input screen");
        QVERIFY(input.id);
        click(input, QPoint(140, 12)); // "About Quillmark"
        const Window about = waitFor(isAbout, "About window");
        QVERIFY(about.id);
        QVERIFY(x_.stackingIndex(about.id) > x_.stackingIndex(input.id));

        // "Open Photo": the file dialog opens above About and belongs to the input screen.
        click(input, QPoint(625, 43), false); // About is the active window
        const Window dialog = waitFor(isFileDialog, "file dialog");
        QVERIFY(dialog.id);
        QVERIFY2(x_.stackingIndex(dialog.id) > x_.stackingIndex(about.id), "the file dialog opens under About");
        QCOMPARE(dialog.transientFor, input.id);

        // A photo that cannot be opened: the error box opens above About and above its screen.
        QVERIFY(takesKeys(dialog));
        x_.type(dir_.filePath(QStringLiteral("missing/photo.png")));
        x_.keys({QStringLiteral("Return")});
        const Window box = waitFor(isErrorBox, "error box");
        QVERIFY(box.id);
        QVERIFY2(x_.stackingIndex(box.id) > x_.stackingIndex(about.id), "the error box opens under About");
        QVERIFY(x_.stackingIndex(box.id) > x_.stackingIndex(input.id));
        QCOMPARE(box.transientFor, input.id);

        // Closed, About is above the screen again.
        QVERIFY(takesKeys(box));
        x_.keys({QStringLiteral("Return")});
        QVERIFY(x_.waitForNone(isErrorBox));
        QVERIFY(x_.stackingIndex(about.id) > x_.stackingIndex(input.id));
    }

    void theDonationPageOpensAboveAbout()
    {
        // A stand-in for the web browser: whatever the desktop opens the page with shows a window.
        const QString bin = dir_.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        QFile opener(bin + QStringLiteral("/xdg-open"));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        browserPidFile_ = dir_.filePath(QStringLiteral("browser.pid"));
        // It talks on both channels, as xdg-open does when it finds no browser.
        opener.write(QStringLiteral("#!/bin/sh\necho $$ > '%1'\necho 'opener: said on stdout'\n"
                                    "echo 'opener: said on stderr' >&2\nexec xmessage -title 'Web browser' \"$1\"\n")
                         .arg(browserPidFile_)
                         .toUtf8());
        opener.close();
        QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("PATH"), bin + u':' + qEnvironmentVariable("PATH"));
        startProgram({}, extra, true);

        const Window start = waitFor(isStartScreen, "start screen");
        QVERIFY(start.id);
        click(start, QPoint(50, 12)); // "About Quillmark"
        const Window about = waitFor(isAbout, "About window");
        QVERIFY(about.id);
        click(about, QPoint(488, 235)); // "Donate with Paypal."
        const Window browser = waitFor([](const Window& w) { return named(w, "Web browser"); }, "web browser");
        QVERIFY(browser.id);
        QVERIFY2(x_.waitUntil([&] { return x_.stackingIndex(browser.id) > x_.stackingIndex(about.id); }, 5000),
                 "the web browser opens under About");
        // Back in the program, About is above its screens again.
        click(start, QPoint(412, 300), false); // the web browser is the active window
        QVERIFY(x_.waitUntil([&] {
            return x_.stackingIndex(about.id) > x_.stackingIndex(start.id)
                   && x_.stackingIndex(about.id) > x_.stackingIndex(browser.id);
        }, 5000));
        // What the opener said is not the program's to print.
        stopProgram();
        const QByteArray output = program_.readAllStandardOutput() + program_.readAllStandardError();
        QVERIFY2(!output.contains("opener:"), output.constData());
    }

    // Outside a desktop session Qt would note at every start that it makes up a runtime folder.
    void noNoteAboutTheRuntimeFolder()
    {
        startProgram({}, {}, true, {QStringLiteral("XDG_RUNTIME_DIR")});
        QVERIFY(waitFor(isStartScreen, "start screen").id);
        stopProgram();
        const QByteArray errors = program_.readAllStandardError();
        QVERIFY2(!errors.contains("XDG_RUNTIME_DIR"), errors.constData());
    }

    void theCommandLineIsCountedAsTyped()
    {
        // Two arguments as typed: no hand-off, although Qt knows -reverse as an option of its own.
        startProgram({QStringLiteral("-reverse"), photo_});
        QVERIFY(waitFor(isStartScreen, "start screen").id);
        QVERIFY(!x_.waitFor(isInputScreen, 1500));
    }

    // A photo handed over on the command line leaves the focus where opening one does: on
    // "Quillmark...", so that Space converts.
    void spaceConvertsAPhotoFromTheCommandLine()
    {
        startProgram({photo_});
        const Window input = waitFor(isInputScreen, "input screen");
        QVERIFY(input.id);
        QVERIFY(takesKeys(input));
        x_.keys({QStringLiteral("space")});
        QVERIFY(waitFor(isResultWindow, "result window").id);
    }

    // Ctrl+C in the text-only result window: the picture as PNG and the rows as text.
    void ctrlCCopiesTheResultToTheClipboard()
    {
        QImage small(40, 30, QImage::Format_RGB32);
        small.fill(Qt::black);
        const QString path = dir_.filePath(QStringLiteral("small.png"));
        QVERIFY(small.save(path));
        startProgram({path});
        const Window input = waitFor(isInputScreen, "input screen");
        QVERIFY(input.id);
        click(input, QPoint(30, 12)); // "<-- Previous"
        const Window start = waitFor(isStartScreen, "start screen");
        QVERIFY(start.id);
        click(start, QPoint(616, 330)); // the right card
        const Window textOnly = waitFor(isInputScreen, "text-only input screen");
        QVERIFY(textOnly.id);
        click(textOnly, QPoint(740, 43)); // "Quillmark..."
        const Window result = waitFor(isResultWindow, "result window");
        QVERIFY(result.id);
        QVERIFY(takesKeys(result));
        x_.keys({QStringLiteral("ctrl+c")});

        QByteArray text;
        QVERIFY(x_.waitUntil([&] { return !(text = x_.clipboard("UTF8_STRING")).isEmpty(); }, 10000));
        const QList<QByteArray> rows = text.split('\n');
        QCOMPARE(rows.size(), 31); // 30 rows, each ended by a line break
        for (int i = 0; i < 30; ++i)
            QCOMPARE(rows[i].size(), 40);
        const QImage picture = QImage::fromData(x_.clipboard("image/png"), "PNG");
        QVERIFY(!picture.isNull());
        QVERIFY(picture.width() >= 40 * 5 && picture.height() >= 30 * 7);
    }

    // Both models by keyboard alone: a card, the photo through the dialog (Ctrl+O), the
    // conversion, and every save, through the menu bar.
    void bothModelsRunByKeyboardAlone()
    {
        const QString out = dir_.filePath(QStringLiteral("keyboard"));
        QVERIFY(QDir().mkpath(out));
        startProgram({});
        const Window start = waitFor(isStartScreen, "start screen");
        QVERIFY(start.id);
        QVERIFY(takesKeys(start));
        x_.keys({QStringLiteral("Tab"), QStringLiteral("Return")}); // the left card

        const Window colourInput = waitFor(isInputScreen, "colour-text input screen");
        QVERIFY(colourInput.id);
        openByKeyboard(colourInput);
        if (QTest::currentTestFailed())
            return;
        x_.keys({QStringLiteral("space")}); // "Quillmark...", which has the focus once a photo is open
        Window result = waitFor(isResultWindow, "colour-text result window");
        QVERIFY(result.id);
        saveByKeyboard(result, 1, out + QStringLiteral("/colour"), out + QStringLiteral("/colour.jpg"));
        if (QTest::currentTestFailed())
            return;
        x_.keys({QStringLiteral("F10"), QStringLiteral("Return")}); // "<-- Previous"
        QVERIFY(x_.waitForNone(isResultWindow));
        const Window back = waitFor(isInputScreen, "colour-text input screen again");
        QVERIFY(takesKeys(back));
        x_.keys({QStringLiteral("F10"), QStringLiteral("Return")}); // "<-- Previous"
        const Window startAgain = waitFor(isStartScreen, "start screen again");
        QVERIFY(takesKeys(startAgain));
        x_.keys({QStringLiteral("Tab"), QStringLiteral("Return")}); // on to the right card

        const Window textInput = waitFor(isInputScreen, "text-only input screen");
        QVERIFY(textInput.id);
        openByKeyboard(textInput);
        if (QTest::currentTestFailed())
            return;
        x_.keys({QStringLiteral("Return")}); // "Quillmark...", which has the focus once a photo is open
        result = waitFor(isResultWindow, "text-only result window");
        QVERIFY(result.id);
        saveByKeyboard(result, 1, out + QStringLiteral("/picture"), out + QStringLiteral("/picture.jpg"));
        saveByKeyboard(result, 2, out + QStringLiteral("/rows"), out + QStringLiteral("/rows.txt"));
        if (QTest::currentTestFailed())
            return;
        QFile rows(out + QStringLiteral("/rows.txt"));
        QVERIFY(rows.open(QIODevice::ReadOnly));
        // The 400 x 300 photo reduced to 333 wide: every line 333 characters and CR LF.
        const QList<QByteArray> lines = rows.readAll().split('\n');
        QVERIFY(lines.size() > 200);
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            QCOMPARE(lines[i].size(), 334);
        QVERIFY(lines.last().isEmpty());
    }

    void theKeyboardReachesCardsMenusAndAbout()
    {
        startProgram({});
        const Window start = waitFor(isStartScreen, "start screen");
        QVERIFY(start.id);
        QVERIFY(takesKeys(start));
        x_.keys({QStringLiteral("Tab"), QStringLiteral("Return")}); // the left card
        const Window input = waitFor(isInputScreen, "input screen");
        QVERIFY(input.id);
        QVERIFY(takesKeys(input));
        x_.keys({QStringLiteral("F10"), QStringLiteral("Return")}); // "<-- Previous"
        const Window back = waitFor(isStartScreen, "start screen again");
        QVERIFY(back.id);
        QVERIFY(takesKeys(back));
        x_.keys({QStringLiteral("alt"), QStringLiteral("Return")}); // "About Quillmark"
        const Window about = waitFor(isAbout, "About window");
        QVERIFY(about.id);
        QVERIFY(takesKeys(about));
        x_.keys({QStringLiteral("Escape")});
        QVERIFY(x_.waitForNone(isAbout));
    }
};

QTEST_GUILESS_MAIN(WindowManagerTest)
#include "test_window_manager.moc"
