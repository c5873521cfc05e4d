// The About window: its pictures and texts, "OK", the donation button, and being shown from every
// screen without blocking it, never twice.
#include "ProgramFixture.h"

#include "ColorTekst1.h"
#include "ColorTekst2.h"
#include "EditButton.h"
#include "FittedPicture.h"
#include "Fillimi.h"
#include "IZoti.h"
#include "PictureBox.h"
#include "ScreenPictures.h"
#include "VeqTekst1.h"
#include "VeqTekst2.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

using Step = std::function<void()>;
// The Step columns below travel through QVariant between the data functions and QFETCH, which
// needs std::function<void()> declared as a meta-type.
Q_DECLARE_METATYPE(Step)

namespace {

// Counts hidden windows too, because topLevelWidgets() lists every top-level widget whether shown
// or not. A second TForm5 that was made and then hidden would still raise the count.
int aboutWindows()
{
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<TForm5*>(window))
            ++count;
    return count;
}

} // namespace

class AboutWindowTest : public QObject {
    Q_OBJECT

private:
    // Holds the photo that shownFromEveryScreen() writes; the folder is deleted together with the
    // test object.
    QTemporaryDir dir_;

private slots:
    // On a screen of device pixel ratio 2 the About pictures are the ones drawn at twice the size,
    // shown one picture pixel per device pixel: sharp, not enlarged.
    void thePicturesAtTwiceTheSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("emblem") << "about-emblem.png" << QSize(256, 256);
        QTest::newRow("lettering") << "about-lettering.png" << QSize(332, 117);
    }

    // The box handed to fittedPicture() is the picture's own logical size, so at ratio 2 it
    // measures 664 x 234 device pixels for the lettering, exactly what the larger drawing has. No
    // scaling is called for.
    void thePicturesAtTwiceTheSize()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const QImage once = quill::screenPicture(name, 1.0);
        QCOMPARE(once.size(), size);
        QCOMPARE(once.devicePixelRatio(), 1.0);
        const QImage twice = quill::screenPicture(name, 2.0);
        QCOMPARE(twice.size(), size * 2);
        QCOMPARE(twice.devicePixelRatio(), 2.0);
        // The logical size is the pixel size divided by the ratio: 664 x 234 at ratio 2 gives 332
        // x 117, so a layout sees the same size on both kinds of screen.
        QCOMPARE(twice.deviceIndependentSize(), QSizeF(size));
        // Fitted into its box on a screen of ratio 2 it stays as drawn.
        const QImage shown = quill::fittedPicture(twice, size, 2.0);
        QCOMPARE(shown.size(), size * 2);
        QCOMPARE(shown, twice);
    }

    // The numbers here are the layout itself. A change to the window's design has to be made in
    // this test as well.
    void theWindowAsDesigned()
    {
        StartedProgram program;
        QCOMPARE(Form5->windowTitle(), "About Quillmark");
        QCOMPARE(Form5->size(), QSize(605, 256));
        QCOMPARE(Form5->Image1->geometry(), QRect(0, 0, 256, 256));
        QCOMPARE(Form5->Image1->shownBitmap().size(), QSize(256, 256));
        QCOMPARE(qAlpha(Form5->Image1->shownBitmap().pixel(0, 0)), 0); // transparent around the emblem
        // The width is what limits this picture: 117 * 330 / 332 is 116.3, so it becomes 116 rows
        // high and leaves a little of the 120 unused.
        QCOMPARE(Form5->Image2->geometry(), QRect(264, 16, 330, 120));
        // 332 x 117 fitted into 330 x 120, proportions kept.
        QCOMPARE(Form5->Image2->shownBitmap().size(), QSize(330, 116));
        QCOMPARE(Form5->GroupBox1->title(), "About");
        QCOMPARE(Form5->GroupBox1->geometry(), QRect(264, 136, 329, 83));
        QCOMPARE(Form5->Label1->text(), "Quillmark   V.2.0");
        // Label positions count from the corner of GroupBox1, not of the window. Here 8 + 313
        // leaves a margin of 8 in the box's width of 329.
        QCOMPARE(Form5->Label1->geometry(), QRect(8, 16, 313, 17));
        QVERIFY(Form5->Label2->text().contains(u"Qt"));
        // Looks for two four-digit years joined by an en dash (U+2013); a plain hyphen between
        // them does not match.
        QVERIFY(Form5->Label3->text().contains(QRegularExpression(QStringLiteral("\\d{4}\u2013\\d{4}"))));
        QVERIFY(Form5->Label4->text().contains(u'@'));
        QCOMPARE(Form5->Label4->geometry(), QRect(8, 64, 120, 17));
        // The parent is checked because the label geometries above mean something else under
        // another parent.
        for (QLabel* label : {Form5->Label1, Form5->Label2, Form5->Label3, Form5->Label4}) {
            QCOMPARE(label->parentWidget(), Form5->GroupBox1);
            // Every text fits its label.
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->text()));
        }
        QCOMPARE(Form5->Button1->text(), "OK");
        QCOMPARE(Form5->Button1->geometry(), QRect(264, 224, 113, 22));
        QCOMPARE(Form5->Button2->text(), "Donate with Paypal.");
        // The right edge, 384 + 209 = 593, meets that of the group box, 264 + 329.
        QCOMPARE(Form5->Button2->geometry(), QRect(384, 224, 209, 22));
    }

    // The scripted platform records the addresses, so the test can count them: three clicks must
    // give three entries, and the window must stay open without a message.
    void donatingOpensThePageEveryTime()
    {
        StartedProgram program;
        Form1->MenuItem1->trigger();
        for (int i = 0; i < 3; ++i)
            Form5->Button2->click();
        const QUrl page(QStringLiteral("https://quillmark.example.org/donate.html"));
        QCOMPARE(program.platform().openedAddresses, QList<QUrl>({page, page, page}));
        QVERIFY(Form5->isVisible());
        QVERIFY(program.platform().messages.isEmpty());
    }

    // Return and Enter are separate keys to Qt, the second being the one on the keypad, so each
    // has its row.
    void escapeClosesAndEnterPressesOk_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("onDonate"); // the focus on the donation button
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
        QTest::newRow("Escape with the focus on Donate") << int(Qt::Key_Escape) << true;
        QTest::newRow("Return") << int(Qt::Key_Return) << false;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << false;
    }

    // All rows expect the same end: About hidden, the start screen still there and no page opened.
    // The empty address list is what tells "OK" from the donation button.
    void escapeClosesAndEnterPressesOk()
    {
        QFETCH(int, key);
        QFETCH(bool, onDonate);
        StartedProgram program;
        Form1->MenuItem1->trigger();
        // Keyboard focus belongs to the active window, so setFocus() and focusWidget() below
        // depend on About having become active first.
        QVERIFY(QTest::qWaitForWindowActive(Form5));
        if (onDonate)
            Form5->Button2->setFocus();
        // focusWidget() is null when no widget has the focus; the key then goes to the window
        // itself.
        QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : Form5;
        QTest::keyClick(focused, Qt::Key(key));
        QVERIFY(!Form5->isVisible());
        QVERIFY(Form1->isVisible());
        QVERIFY(program.platform().openedAddresses.isEmpty());
        QVERIFY(program.platform().messages.isEmpty());
    }

    // The window is hidden and shown again, not made anew, which is why it can keep a position the
    // user gave it. The first show centres it at (657, 412), halves dropped by the integer
    // division.
    void okHidesAndTheWindowComesBackWhereItWas()
    {
        StartedProgram program;
        Form1->MenuItem1->trigger();
        QVERIFY(Form5->isVisible());
        QCOMPARE(Form5->pos(), QPoint((1920 - 605) / 2, (1080 - 256) / 2));
        Form5->move(40, 30);
        Form5->Button1->click();
        QVERIFY(!Form5->isVisible());
        QVERIFY(Form1->isVisible());
        Form1->MenuItem1->trigger();
        QVERIFY(Form5->isVisible());
        QCOMPARE(Form5->pos(), QPoint(40, 30));
    }

    // The steps are stored here and run later, inside the test function. They capture nothing and
    // read Form1 to Form6 when called, so they find the screens of the program started for that
    // row.
    void shownFromEveryScreen_data()
    {
        QTest::addColumn<Step>("reach");
        QTest::addColumn<Step>("about");
        QTest::addColumn<int>("screen");
        QTest::newRow("TForm1") << Step([] {}) << Step([] { Form1->MenuItem1->trigger(); }) << 1;
        QTest::newRow("TForm2") << Step([] { Form1->ImageControl2Click(); })
                                << Step([] { Form2->MenuItem1->trigger(); }) << 2;
        QTest::newRow("TForm3") << Step([] { Form1->ImageControl1Click(); })
                                << Step([] { Form3->MenuItem2->trigger(); }) << 3;
        // The result windows are reached through their input screens, since it is the button there
        // that opens them.
        QTest::newRow("TForm4") << Step([] {
            Form1->ImageControl2Click();
            Form2->Button1->click();
        }) << Step([] { Form4->MenuItem1->trigger(); }) << 4;
        QTest::newRow("TForm6") << Step([] {
            Form1->ImageControl1Click();
            Form3->Button1->click();
        }) << Step([] { Form6->MenuItem3->trigger(); }) << 6;
    }

    // Both input screens get a photo before reach() runs, because the rows for TForm4 and TForm6
    // press the start button on the way.
    void shownFromEveryScreen()
    {
        QFETCH(Step, reach);
        QFETCH(Step, about);
        QFETCH(int, screen);
        StartedProgram program;
        const QString photo = writePicture(dir_.filePath(QStringLiteral("photo.png")),
                                           solidPicture(QSize(8, 6), 0xFF808080));
        // One answer for each of the two clicks below.
        program.platform().openAnswers = {photo, photo};
        Form2->EditButton1->click();
        Form3->EditButton1->click();
        reach();
        // The list is in the order of the forms' numbers, so screen number n stands at index n -
        // 1.
        const QList<quill::Form*> screens = {Form1, Form2, Form3, Form4, Form5, Form6};
        quill::Form* origin = screens.at(screen - 1);
        // Returning from the first call already shows that the window does not run a modal loop of
        // its own. The second call must find the window that is open and leave the count at one.
        about();
        about();
        QVERIFY(program.platform().messages.isEmpty());
        QVERIFY(Form5->isVisible());
        QCOMPARE(aboutWindows(), 1);
        // It does not block the screen it came from.
        QVERIFY(origin->isVisible());
        QVERIFY(!Form5->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(Form5->windowFlags() & Qt::WindowStaysOnTopHint);
        // Qt::Tool is made of several bits that it shares with other window types, so the type is
        // masked out and compared whole; a plain "&" would also accept other types.
        QCOMPARE(Form5->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output is included after it.
QUILL_APP_TEST_MAIN(AboutWindowTest)
#include "test_about_window.moc"
