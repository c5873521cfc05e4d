// The desktop program's shell: start-up, the screens' frames and menus, every move between the
// screens, the error display, and starting without a display.
#include "ProgramFixture.h"

#include "ColorTekst1.h"
#include "ColorTekst2.h"
#include "DisplayCheck.h"
#include "EditButton.h"
#include "Error.h"
#include "ErrorDisplay.h"
#include "Fillimi.h"
#include "IZoti.h"
#include "ImageControl.h"
#include "FrameEstimate.h"
#include "ImageViewer.h"
#include "Lifecycle.h"
#include "PhotoPicking.h"
#include "FileNames.h"
#include "QtPlatform.h"
#include "SaveResult.h"
#include "VeqTekst1.h"
#include "VeqTekst2.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

using Step = std::function<void()>;
// Qt Test keeps the cells of a data table by meta type. Declaring Step as one lets moves_data()
// store a function in a column and moves() fetch it back and call it.
Q_DECLARE_METATYPE(Step)

namespace {

// The frame the offscreen platform puts around every window.
constexpr QMargins kOffscreenFrame(2, 2, 2, 2);

// The position in the list is the screen's number less one, and the tests look a screen up with
// at(screen - 1), so the order must stay as it is. The pointers are read anew at each call; call
// this once the program has started.
QList<quill::Form*> allScreens()
{
    return {Form1, Form2, Form3, Form4, Form5, Form6};
}

// The screens that are visible, by number.
QList<int> visibleScreens()
{
    // The numbers come out ascending, whichever screen was shown first. An expected list must be
    // written the same way: About opened from TForm6 is {5, 6}, not {6, 5}.
    QList<int> visible;
    const QList<quill::Form*> screens = allScreens();
    for (int i = 0; i < screens.size(); ++i)
        if (screens[i]->isVisible())
            visible += i + 1;
    return visible;
}

// The captions on the bar itself, left to right, without what a menu may hold below them. A screen
// without a menu bar gives an empty list, which is what the TForm5 row of framesAndMenus_data()
// expects.
QStringList menuCaptions(quill::Form* screen)
{
    QStringList captions;
    const QMenuBar* menuBar = screen->findChild<QMenuBar*>();
    if (!menuBar)
        return captions;
    for (const QAction* action : menuBar->actions())
        captions += action->text();
    return captions;
}

// Sends a press and a release to the middle of the card, so the way from the mouse to the handler
// is tested too. The steps that only need to get somewhere call the handler directly instead.
void click(quill::ImageControl* card)
{
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
}

// Lets an exception leave an event handler, the one route to the error display that does not pass
// through a runHandler() call in the test. Only QEvent::User throws; other events go on to
// QObject, so the object can be made and destroyed as usual.
class ThrowingObject : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw quill::Error(QStringLiteral("Thrown from an event"));
        return QObject::event(event);
    }
};

} // namespace

// Qt Test calls the private slots one after another; a slot named NAME_data fills the table for
// the slot NAME, which then runs once for each row. Most tests make their own StartedProgram on
// the stack, so the screens and what was done to them do not carry over to the next test or row.
// Helpers stay outside the slots section, or they would be run as tests.
class AppShellTest : public QObject {
    Q_OBJECT

private:
    // Shared by the tests of this class and deleted with its contents when the test object goes.
    // The photo is written under the same name each time, so later rows simply replace it.
    QTemporaryDir dir_;

    // A photo in both input screens, the way "Open Photo" puts it there.
    void openPhotoOnBothInputScreens(StartedProgram& program)
    {
        const QString photo = writePicture(dir_.filePath(QStringLiteral("photo.png")),
                                           solidPicture(QSize(40, 30), 0xFF808080));
        // One answer for each of the two clicks below, as each button asks for a file of its own.
        program.platform().openAnswers = {photo, photo};
        Form2->EditButton1->click();
        Form3->EditButton1->click();
    }

private slots:
    void startUpMakesTheScreensAndShowsOnlyTheStartScreen()
    {
        StartedProgram program;
        QVERIFY(program.started());
        QCOMPARE(quill::programPhase(), quill::ProgramPhase::Running);
        for (quill::Form* screen : allScreens())
            QVERIFY(screen);
        QCOMPARE(quill::Form::mainForm(), Form1);
        QCOMPARE(visibleScreens(), QList<int>{1});
        // Centred on the desktop at its first show.
        QCOMPARE(Form1->pos(), QPoint((1920 - 827) / 2, (1080 - 637) / 2));
    }

    void framesAndMenus_data()
    {
        // The first column is the screen's number for allScreens(). The row names are only labels
        // in the test's output.
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("outerSize"); // the size is the outer one, frame included
        QTest::addColumn<QStringList>("menu");
        QTest::newRow("TForm1") << 1 << "Quillmark" << QSize(827, 637) << false << QStringList{"About Quillmark"};
        QTest::newRow("TForm2") << 2 << "Quillmark" << QSize(800, 600) << false
                                << QStringList{"<-- Previous", "About Quillmark"};
        QTest::newRow("TForm3") << 3 << "Quillmark" << QSize(800, 600) << false
                                << QStringList{"<-- Previous", "About Quillmark"};
        QTest::newRow("TForm4") << 4 << "Quillmark" << QSize(1920, 1080) << true
                                << QStringList{"<-- Previous", "Save As..", "About Quillmark"};
        QTest::newRow("TForm5") << 5 << "About Quillmark" << QSize(605, 256) << false << QStringList{};
        QTest::newRow("TForm6") << 6 << "Quillmark" << QSize(1920, 1080) << true
                                << QStringList{"<-- Previous", "Save As.. (Image)", "Save As.. (Text)",
                                               "About Quillmark"};
    }

    void framesAndMenus()
    {
        QFETCH(int, screen);
        QFETCH(QString, caption);
        QFETCH(QSize, size);
        QFETCH(bool, outerSize);
        QFETCH(QStringList, menu);
        // The scripted frame must be the one the offscreen platform really reports. TForm4 and
        // TForm6 take the frame off the screen to get their client size: 1920 x 1080 less 2 on
        // each side is 1916 x 1076, and frameGeometry() adds the 2s back to reach the size in the
        // table. With other margins the sum would miss it.
        StartedProgram program([](ScriptedPlatform& platform) { platform.frame = kOffscreenFrame; });
        quill::Form* form = allScreens().at(screen - 1);
        QCOMPARE(form->windowTitle(), caption);
        QCOMPARE(outerSize ? form->frameGeometry().size() : form->size(), size);
        // A fixed border: the size cannot change, and there is no maximise button.
        QCOMPARE(form->minimumSize(), form->size());
        QCOMPARE(form->maximumSize(), form->size());
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(menuCaptions(form), menu);
        // TForm5 has no menu bar, so the check is skipped there. Elsewhere the bar takes the top
        // 24 pixels over the full width, which is why the viewer in
        // theViewerFollowsTheOuterSize_data() starts at y = 24.
        if (const QMenuBar* menuBar = form->findChild<QMenuBar*>())
            QCOMPARE(menuBar->geometry(), QRect(0, 0, form->width(), 24));
    }

    void titleBarButtons()
    {
        StartedProgram program;
        // The casts give the list one element type; the globals point to different classes, and a
        // braced list of mixed pointers does not compile in a range-for.
        for (quill::Form* form : {static_cast<quill::Form*>(Form1), static_cast<quill::Form*>(Form2),
                                  static_cast<quill::Form*>(Form3)})
            QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(Form3->windowFlags() & Qt::WindowContextHelpButtonHint);
        QVERIFY(!(Form4->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(Form6->windowFlags() & Qt::WindowMinimizeButtonHint));
        // The window type is a value spread over several bits, and Qt::Tool shares bits with
        // Qt::Dialog and Qt::Popup. Hence the mask and the comparison; a plain & would also accept
        // a dialog.
        QCOMPARE(Form5->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(Form5->windowFlags() & Qt::WindowStaysOnTopHint);
    }

    void moves_data()
    {
        // "reach" brings the program to the starting point of the row, "event" is the single
        // action under test. Both are only stored here and run later in moves(), so the lambdas
        // may name screens that do not exist yet: the global pointers are read when the step runs.
        QTest::addColumn<Step>("reach");
        QTest::addColumn<Step>("event");
        QTest::addColumn<QList<int>>("visibleAfter");
        QTest::addColumn<bool>("programEnds");

        const Step atStart = [] {};
        // Mind the numbers: ImageControl2 is the left card and leads to TForm2, ImageControl1 is
        // the right card and leads to TForm3.
        const Step atForm2 = [] { Form1->ImageControl2Click(); };
        const Step atForm3 = [] { Form1->ImageControl1Click(); };
        // Button1 is disabled until its screen has a photo, and click() on a disabled button does
        // nothing. This step and atForm6 therefore rely on moves() having opened the photos first.
        const Step atForm4 = [] {
            Form1->ImageControl2Click();
            Form2->Button1->click();
        };
        const Step atForm6 = [] {
            Form1->ImageControl1Click();
            Form3->Button1->click();
        };
        const Step about = [] { Form1->MenuItem1->trigger(); };

        QTest::newRow("TForm1 left card") << atStart << Step([] { click(Form1->ImageControl2); }) << QList<int>{2} << false;
        QTest::newRow("TForm1 right card") << atStart << Step([] { click(Form1->ImageControl1); }) << QList<int>{3} << false;
        QTest::newRow("TForm1 About") << atStart << Step([] { Form1->MenuItem1->trigger(); }) << QList<int>{1, 5} << false;
        // Closing the start screen ends the program but leaves the window counted as visible at
        // this point, hence {1}. Closing TForm2 or TForm3 also ends the program, and there the
        // window is gone: the list is empty.
        QTest::newRow("TForm1 close box") << atStart << Step([] { Form1->close(); }) << QList<int>{1} << true;

        QTest::newRow("TForm2 Previous") << atForm2 << Step([] { Form2->MenuItem2->trigger(); }) << QList<int>{1} << false;
        QTest::newRow("TForm2 About") << atForm2 << Step([] { Form2->MenuItem1->trigger(); }) << QList<int>{2, 5} << false;
        QTest::newRow("TForm2 Quillmark...") << atForm2 << Step([] { Form2->Button1->click(); }) << QList<int>{4} << false;
        QTest::newRow("TForm2 close box") << atForm2 << Step([] { Form2->close(); }) << QList<int>{} << true;

        QTest::newRow("TForm3 Previous") << atForm3 << Step([] { Form3->MenuItem1->trigger(); }) << QList<int>{1} << false;
        QTest::newRow("TForm3 About") << atForm3 << Step([] { Form3->MenuItem2->trigger(); }) << QList<int>{3, 5} << false;
        QTest::newRow("TForm3 Quillmark...") << atForm3 << Step([] { Form3->Button1->click(); }) << QList<int>{6} << false;
        QTest::newRow("TForm3 close box") << atForm3 << Step([] { Form3->close(); }) << QList<int>{} << true;

        QTest::newRow("TForm4 Previous") << atForm4 << Step([] { Form4->MenuItem2->trigger(); }) << QList<int>{2} << false;
        QTest::newRow("TForm4 About") << atForm4 << Step([] { Form4->MenuItem1->trigger(); }) << QList<int>{4, 5} << false;
        // A result window's close box does what its Previous does: back to the input screen it
        // came from, with the program still running. The same holds for TForm6 and TForm3.
        QTest::newRow("TForm4 close box") << atForm4 << Step([] { Form4->close(); }) << QList<int>{2} << false;

        QTest::newRow("TForm6 Previous") << atForm6 << Step([] { Form6->MenuItem1->trigger(); }) << QList<int>{3} << false;
        QTest::newRow("TForm6 About") << atForm6 << Step([] { Form6->MenuItem3->trigger(); }) << QList<int>{5, 6} << false;
        QTest::newRow("TForm6 close box") << atForm6 << Step([] { Form6->close(); }) << QList<int>{3} << false;

        QTest::newRow("TForm5 OK") << about << Step([] { Form5->Button1->click(); }) << QList<int>{1} << false;
        QTest::newRow("TForm5 close box") << about << Step([] { Form5->close(); }) << QList<int>{1} << false;
        // Asking for About while it is open leaves it open; it does not toggle.
        QTest::newRow("TForm5 About again")
            << about << Step([] { Form1->MenuItem1->trigger(); }) << QList<int>{1, 5} << false;

        // The capture must be by value. atForm2 is a local of this function, and the step runs
        // after the function has returned, so a reference would dangle. The expected {5} says that
        // About is still visible when the program is told to end.
        QTest::newRow("TForm2 close box with About open")
            << Step([=] { atForm2(); Form2->MenuItem1->trigger(); }) << Step([] { Form2->close(); })
            << QList<int>{5} << true;
        QTest::newRow("TForm3 close box with a photo and About open")
            << Step([=] { atForm3(); Form3->MenuItem2->trigger(); }) << Step([] { Form3->close(); })
            << QList<int>{5} << true;
    }

    void moves()
    {
        QFETCH(Step, reach);
        QFETCH(Step, event);
        QFETCH(QList<int>, visibleAfter);
        QFETCH(bool, programEnds);
        StartedProgram program;
        // Must come before reach(), which may need an enabled Button1. It is done for the rows
        // that do not need it too, so that leaving a screen is also tried with a photo in it.
        openPhotoOnBothInputScreens(program);
        reach();
        // Makes sure that reaching the starting point did not end the program already; otherwise a
        // row with programEnds set could pass without its event doing anything.
        QCOMPARE(quill::programPhase(), quill::ProgramPhase::Running);
        event();
        QCOMPARE(visibleScreens(), visibleAfter);
        QCOMPARE(quill::programPhase() == quill::ProgramPhase::Ending, programEnds);
        // An error thrown in a handler does not reach the test but becomes a message box, so an
        // empty list is the proof that the move went through without one.
        QCOMPARE(program.platform().messages.size(), 0);
    }

    void aResultWindowReturnsToItsInputScreenAsItWasLeft()
    {
        StartedProgram program;
        openPhotoOnBothInputScreens(program);
        Form1->ImageControl1Click();
        // Set to something definite before the picture is read, so that text, choice and picture
        // are all taken in the state in which the user leaves the screen. They are compared after
        // TForm6 has been opened and closed again.
        Form3->ComboBox1->setCurrentIndex(2);
        const QString photo = Form3->Edit1->text();
        const QImage lit = Form3->LitBitmap();
        Form3->Button1->click();
        Form6->close();
        QCOMPARE(visibleScreens(), QList<int>{3});
        QCOMPARE(Form3->Edit1->text(), photo);
        QCOMPARE(Form3->ComboBox1->currentIndex(), 2);
        QCOMPARE(Form3->LitBitmap(), lit);
    }

    void onlyTheFirstShowCentres()
    {
        StartedProgram program;
        Form1->ImageControl1Click();
        // (1920 - 800) / 2 = 560 and (1080 - 600) / 2 = 240. The window is then moved away from
        // there, so that centring it a second time could not go unnoticed.
        QCOMPARE(Form3->pos(), QPoint((1920 - 800) / 2, (1080 - 600) / 2));
        Form3->move(10, 20);
        Form3->MenuItem1->trigger();
        Form1->ImageControl1Click();
        QCOMPARE(Form3->pos(), QPoint(10, 20));
    }

    // The window manager gives the frame in device pixels; the window's sizes are logical ones.
    // Each pair of opposite sides is rounded down together, so that the client area never falls
    // short of the room (at 2x an odd frame leaves one device pixel over, never a strip).
    void theFrameInLogicalPixels_data()
    {
        QTest::addColumn<QMargins>("devicePixels");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QMargins>("logical");
        QTest::newRow("1x unchanged") << QMargins(1, 21, 1, 4) << 1.0 << QMargins(1, 21, 1, 4);
        QTest::newRow("2x even") << QMargins(2, 22, 2, 4) << 2.0 << QMargins(1, 11, 1, 2);
        // Left and right make 2 device pixels, so 1 logical one, given as 0 + 1; top and bottom
        // make 25, so 12, given as 10 + 2. Rounding each side down alone would give 0 + 0 across
        // and lose a pixel.
        QTest::newRow("2x odd sides") << QMargins(1, 21, 1, 4) << 2.0 << QMargins(0, 10, 1, 2);
        // 3 + 3 = 6 device pixels are 4 logical ones, split 2 + 2; 30 + 6 = 36 are 24, split 20 +
        // 4.
        QTest::newRow("1.5x") << QMargins(3, 30, 3, 6) << 1.5 << QMargins(2, 20, 2, 4);
        QTest::newRow("2x no frame") << QMargins() << 2.0 << QMargins();
    }

    void theFrameInLogicalPixels()
    {
        QFETCH(QMargins, devicePixels);
        QFETCH(double, ratio);
        QFETCH(QMargins, logical);
        QCOMPARE(quill::inLogicalPixels(devicePixels, ratio), logical);
    }

    void theResultWindowsFillTheScreen_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("clientSize");
        QTest::newRow("TForm4, no frame") << 4 << QMargins() << QSize(1280, 800);
        QTest::newRow("TForm6, no frame") << 6 << QMargins() << QSize(1280, 800);
        QTest::newRow("TForm4, title bar") << 4 << QMargins(0, 19, 0, 0) << QSize(1280, 781);
        // Worked through: 1280 - 4 - 4 = 1272 across and 800 - 30 - 4 = 766 down.
        QTest::newRow("TForm6, title bar and border") << 6 << QMargins(4, 30, 4, 4) << QSize(1272, 766);
    }

    // The outer size is the screen: the client area is fixed at the screen less the frame the
    // window manager puts around the maximised window. Maximised whenever shown.
    void theResultWindowsFillTheScreen()
    {
        QFETCH(int, screen);
        QFETCH(QMargins, frame);
        QFETCH(QSize, clientSize);
        // Screen and frame are handed over while the program is being started, because the client
        // size is fixed by then: it is checked below before the test calls Show() at all.
        StartedProgram program([&](ScriptedPlatform& platform) {
            platform.screen = QSize(1280, 800);
            platform.frame = frame;
        });
        quill::Form* window = allScreens().at(screen - 1);
        QCOMPARE(window->size(), clientSize);
        QCOMPARE(window->minimumSize(), clientSize);
        QCOMPARE(window->maximumSize(), clientSize);
        QCOMPARE(window->pos(), QPoint(0, 0));
        QVERIFY(window->windowState() & Qt::WindowMaximized);
        // The second round is the one that matters. The first ends with the window restored and
        // hidden, so a window that is maximised just once, when made, would pass round one and
        // fail here.
        for (int show = 0; show < 2; ++show) {
            window->Show();
            QVERIFY(window->windowState() & Qt::WindowMaximized);
            QCOMPARE(window->size(), clientSize);
            // The user restores it and leaves.
            window->setWindowState(Qt::WindowNoState);
            window->Hide();
        }
    }

    void theViewerFollowsTheOuterSize_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<QRect>("viewer");
        // The viewer is 7 narrower and 54 lower than the outer size. Across, 1936 less the frame's
        // 4 is 1932, and the viewer stops 3 short of that: 1929. Down, 1056 - 4 - 24 for the menu
        // bar leaves 1028, and the viewer stops 26 short: 1002. The other rows follow the same
        // sum: 1000 - 7 = 993 and 700 - 54 = 646.
        QTest::newRow("TForm6 1936 x 1056") << 6 << QSize(1936, 1056) << QRect(0, 24, 1929, 1002);
        QTest::newRow("TForm6 1000 x 700") << 6 << QSize(1000, 700) << QRect(0, 24, 993, 646);
        QTest::newRow("TForm4 1000 x 700") << 4 << QSize(1000, 700) << QRect(0, 24, 993, 646);
    }

    void theViewerFollowsTheOuterSize()
    {
        QFETCH(int, screen);
        QFETCH(QSize, outer);
        QFETCH(QRect, viewer);
        StartedProgram program([&](ScriptedPlatform& platform) {
            // The outer size is set by way of the screen, as the result windows fill it and cannot
            // be resized.
            platform.screen = outer;
            platform.frame = kOffscreenFrame;
        });
        quill::Form* window = allScreens().at(screen - 1);
        window->Show();
        // Checked first, so that a wrong frame shows up as such and not as a wrong viewer.
        QCOMPARE(window->frameGeometry().size(), outer);
        const quill::ImageViewer* viewerWidget = window->findChild<quill::ImageViewer*>();
        QCOMPARE(viewerWidget->geometry(), viewer);
    }

    // A dialog belongs to the screen it was asked from, never to the About window, and stays on
    // top while About does.
    void dialogsBelongToTheScreen()
    {
        StartedProgram program;
        QCOMPARE(quill::Form::dialogOwner(), Form1);
        QVERIFY(!quill::Form::stayOnTopWindowShown());
        Form1->ImageControl2Click();
        Form2->MenuItem1->trigger();
        QVERIFY(Form5->isVisible());
        // Wait until About really is the active window. Without this the next check could pass
        // merely because TForm2 had not lost the focus yet.
        QVERIFY(QTest::qWaitForWindowActive(Form5));
        QCOMPARE(quill::Form::dialogOwner(), Form2);
        QVERIFY(quill::Form::stayOnTopWindowShown());
        Form5->Button1->click();
        QVERIFY(!quill::Form::stayOnTopWindowShown());
        Form2->Hide();
        // TForm1 was hidden on the move to TForm2 and About is closed, so no screen is left to own
        // a dialog and the owner is null.
        QCOMPARE(quill::Form::dialogOwner(), nullptr);
    }

    void theStartButtonShowsItsState_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QColor>("enabledColour");
        QTest::newRow("TForm2") << 2 << QColor(Qt::red);
        QTest::newRow("TForm3") << 3 << QColor(0xDC, 0x14, 0x3C);
    }

    // "Quillmark..." is red and bold while enabled; disabled, it looks like any disabled button.
    void theStartButtonShowsItsState()
    {
        QFETCH(int, screen);
        QFETCH(QColor, enabledColour);
        StartedProgram program;
        QPushButton* button = screen == 2 ? Form2->Button1 : Form3->Button1;
        // Counts the pixels of the drawn button within 47 of the colour in red, green and blue
        // alike. The margin lets in the smoothed edges of the letters: for 0xDC, 0x14, 0x3C it
        // accepts red from 173, green up to 67 and blue from 13 to 107. It reads the picture, not
        // the palette, so it also notices a style that ignores the colour.
        auto colouredPixels = [&] {
            const QImage shot = button->grab().toImage();
            int count = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QColor pixel = shot.pixelColor(x, y);
                    count += qAbs(pixel.red() - enabledColour.red()) < 48 && qAbs(pixel.green() - enabledColour.green()) < 48
                             && qAbs(pixel.blue() - enabledColour.blue()) < 48;
                }
            return count;
        };
        // No photo has been opened in this test, so the button is still in its disabled state.
        QVERIFY(!button->isEnabled());
        QCOMPARE(colouredPixels(), 0);
        // The colour may be set for the enabled states only. Were it set for the whole palette,
        // the disabled caption would differ from the application's default for such a button.
        QCOMPARE(button->palette().color(QPalette::Disabled, QPalette::ButtonText),
                 QApplication::palette(button).color(QPalette::Disabled, QPalette::ButtonText));
        // Enabled directly, as only the drawing is tested here and not what enables it.
        button->setEnabled(true);
        QVERIFY2(colouredPixels() > 40, "the enabled caption is not in its colour");
        QVERIFY(button->font().bold());
    }

    void theCommandLineAsTyped()
    {
        const char* typed[] = {"quillmark", "-reverse", "photo \xc3\xa9.jpg"};
        QCOMPARE(quill::argumentsAsTyped(3, typed), QStringList({"quillmark", "-reverse", "photo \u00e9.jpg"}));
        // A Latin-1 name keeps its bytes, so that the photo it names can be opened.
        const char* latin1[] = {"quillmark", "caf\xe9.jpg"};
        // A lone e9 before a full stop is not valid UTF-8, and plain decoding would lose it. So
        // the check goes there and back: argument to text, then text to file name bytes.
        QCOMPARE(quill::fileNameBytes(quill::argumentsAsTyped(2, latin1).at(1)), QByteArray("caf\xe9.jpg"));
    }

    void errorDisplayAddsAFullStop_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // The rows fit one rule: a stop is added when the last character comes after '.' in the
        // character table. Blank, '!', ')' and '-' come before it and stay bare, as does '.'
        // itself; '/' is the very next one and gets a stop, as do digits, letters and what lies
        // beyond ASCII. The hyphen and slash rows pin the border from both sides.
        QTest::newRow("letter") << "Out of memory" << "Out of memory.";
        QTest::newRow("full stop") << "Loading bitmap failed (a.png)." << "Loading bitmap failed (a.png).";
        QTest::newRow("bracket") << "Loading bitmap failed (a.png)" << "Loading bitmap failed (a.png)";
        QTest::newRow("exclamation mark") << "Stop!" << "Stop!";
        QTest::newRow("hyphen") << "a-" << "a-";
        QTest::newRow("blank") << "a " << "a ";
        QTest::newRow("slash") << "/tmp/" << "/tmp/.";
        QTest::newRow("digit") << "error 0" << "error 0.";
        QTest::newRow("beyond ASCII") << "Fehler ä" << "Fehler ä.";
        // Nothing to look at the end of: an empty message stays empty and does not become a lone
        // full stop.
        QTest::newRow("empty") << "" << "";
    }

    void errorDisplayAddsAFullStop()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(quill::errorDisplayText(message), shown);
    }

    void theFiltersAsQtShowsThem_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qtFilter");
        // Before the brackets stands the label, inside them the patterns with a blank between
        // them, as Qt expects. The letter case of both is kept as it is. Text without a bar is
        // passed through unchanged.
        QTest::newRow("photos") << QString::fromUtf16(quill::kPhotoFilter)
                                << "All files (*.Bmp *.Jpg *.Jpeg *.Png *.Gif *.Tif *.Tiff *.Ico *.Wnp)";
        QTest::newRow("picture") << QString::fromUtf16(quill::kPictureFilter) << "*.Jpg (*.Jpg)";
        QTest::newRow("text") << QString::fromUtf16(quill::kTextFilter) << "*.Txt (*.txt)";
        QTest::newRow("no bar") << "Anything (*.x)" << "Anything (*.x)";
    }

    void theFiltersAsQtShowsThem()
    {
        QFETCH(QString, filter);
        QFETCH(QString, qtFilter);
        QCOMPARE(quill::qtNameFilter(filter), qtFilter);
    }

    // The desktop's native dialogs compare names case by case: they get every case of each letter.
    void theFiltersAsNativeDialogsGetThem()
    {
        // Each letter of a pattern becomes a pair in brackets, so Bmp turns into [Bb][Mm][Pp]. The
        // label is for reading and keeps its spelling, as the "*.Jpg" of the picture filter shows.
        QCOMPARE(quill::qtNameFilter(QString::fromUtf16(quill::kPhotoFilter), quill::PatternCase::EveryCase),
                 "All files (*.[Bb][Mm][Pp] *.[Jj][Pp][Gg] *.[Jj][Pp][Ee][Gg] *.[Pp][Nn][Gg] *.[Gg][Ii][Ff] "
                 "*.[Tt][Ii][Ff] *.[Tt][Ii][Ff][Ff] *.[Ii][Cc][Oo] *.[Ww][Nn][Pp])");
        QCOMPARE(quill::qtNameFilter(QString::fromUtf16(quill::kPictureFilter), quill::PatternCase::EveryCase),
                 "*.Jpg (*.[Jj][Pp][Gg])");
    }

    void aHandlerErrorIsShownAndTheProgramGoesOn()
    {
        StartedProgram program;
        quill::runHandler([] { throw quill::Error(QStringLiteral("Cannot open file \"x\". No such file")); });
        // Something that is not a quill::Error must be caught as well. It has no text to give, so
        // its box is empty.
        quill::runHandler([] { throw 42; });
        ThrowingObject object;
        QEvent event(QEvent::User);
        // sendEvent() delivers at once, so the third message is already there on the next line.
        QCoreApplication::sendEvent(&object, &event);
        QCOMPARE(program.platform().messages.size(), 3);
        QCOMPARE(program.platform().messages[0].text, "Cannot open file \"x\". No such file.");
        QCOMPARE(program.platform().messages[0].caption, "Error");
        QCOMPARE(program.platform().messages[1].text, "");
        QCOMPARE(program.platform().messages[2].text, "Thrown from an event.");
        QCOMPARE(quill::programPhase(), quill::ProgramPhase::Running);
        QCOMPARE(visibleScreens(), QList<int>{1});
    }

    void anErrorDuringStartUpIsKeptForTheEntryRoutine()
    {
        ScopedScriptedPlatform scripted;
        // The phase decides what runHandler() does with an error: while running it is shown, while
        // starting it is kept. It is set by hand here because a StartedProgram would already be
        // past that phase.
        quill::setProgramPhase(quill::ProgramPhase::Starting);
        quill::runHandler([] { throw quill::Error(QStringLiteral("first")); });
        quill::runHandler([] { throw quill::Error(QStringLiteral("second")); });
        QCOMPARE(scripted.platform.messages.size(), 0);
        // The first error is the one kept; the second neither replaces it nor is shown. Taking it
        // also clears it, so a second take finds nothing.
        QCOMPARE(quill::errorMessage(quill::takeStartUpError()), "first");
        QVERIFY(!quill::takeStartUpError());
    }

    void withoutADisplayTheProgramExplainsAndFails()
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The rest of the environment is kept. QT_QPA_PLATFORM has to go along with the two
        // display names: set to offscreen, it would let the program start without any display.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QUILLMARK_APP), {});
        QVERIFY(process.waitForFinished(30000));
        // Tells a program that explains itself and leaves from one that is aborted; the exit code
        // below means something only after a normal exit.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY(process.exitCode() != 0);
        const QString output = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(output.contains(u"needs a display"), qPrintable(output));
        QVERIFY2(output.contains(u"quillmark-convert"), qPrintable(output));
    }
};

QUILL_APP_TEST_MAIN(AppShellTest)
#include "test_app_shell.moc"
