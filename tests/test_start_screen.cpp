// The start screen: its frames and cards, the cards' clicks and hover zoom, and the command-line
// hand-off of a photo to both input screens, including a photo that cannot be loaded.
#include "ProgramFixture.h"

#include "ColorTekst1.h"
#include "EditButton.h"
#include "Error.h"
#include "ErrorDisplay.h"
#include "Fillimi.h"
#include "ImageControl.h"
#include "Lifecycle.h"
#include "PictureBox.h"
#include "PictureLoader.h"
#include "TrackBar.h"
#include "VeqTekst1.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

using PointerEvents = QStringList; // "enter" or "leave", in order
using Arguments = QStringList;

namespace {

// Gives the numbers of the shown screens, counted from 1 and in ascending order. Comparing the
// result with a list of one number therefore also proves that the other two forms are hidden.
// Form6 is not among the forms asked.
QList<int> visibleScreens()
{
    const QList<quill::Form*> screens = {Form1, Form2, Form3};
    QList<int> visible;
    for (int i = 0; i < screens.size(); ++i)
        if (screens[i]->isVisible())
            visible += i + 1;
    return visible;
}

// Delivers the event synchronously through sendEvent(), so the card's handler has finished when
// this returns and its geometry can be read at once. Anything but "enter" is sent as a leave, so a
// misspelt event name would not be noticed.
void sendPointer(QWidget* card, const QString& what)
{
    if (what == u"enter") {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(card, &event);
    } else {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(card, &event);
    }
}

} // namespace

// Each test builds its own StartedProgram before it touches the global forms, and sets
// command-line arguments through the callback given to it. Slots ending in _data run first and
// supply rows; Qt Test then runs the slot of the same name once per row. The cards' numbers run
// against their places: ImageControl2 in GroupBox2 is the left card and opens Form2, while
// ImageControl1 in GroupBox1 is the right one and opens Form3.
class StartScreenTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so files written by one test or row are still there for
    // the next. The name missing.png must stay unwritten, since a later row relies on its absence.
    QTemporaryDir dir_;

    // Writes a small opaque picture in one colour and returns its path. The three channels differ,
    // so a swap would show, and even the largest stays in range when lit: 0x80 is 128, and 128
    // plus 50 is 178.
    QString photo(const QString& name)
    {
        return writePicture(dir_.filePath(name), solidPicture(QSize(30, 20), 0xFF204080));
    }

    // A failing QVERIFY returns only from the function it stands in. The failure is recorded
    // against the running test, but the caller goes on after this helper.
    static void expectEmptyInputScreens()
    {
        QVERIFY(Form2->Edit1->text().isEmpty());
        QVERIFY(!Form2->Button1->isEnabled());
        QVERIFY(Form2->ImageControl1->bitmap().isNull());
        QVERIFY(Form3->Edit1->text().isEmpty());
        QVERIFY(!Form3->Button1->isEnabled());
        QVERIFY(Form3->SourceBitmap.isNull());
        QCOMPARE(Form3->TrackBar1->Value(), 0.0);
    }

private slots:
    void theScreenAsDesigned()
    {
        StartedProgram program;
        QCOMPARE(Form1->GroupBox2->title(), "Quillmark (Model 1)");
        QCOMPARE(Form1->GroupBox2->geometry(), QRect(9, 27, 400, 600));
        QCOMPARE(Form1->GroupBox1->title(), "Quillmark (Model 2)");
        QCOMPARE(Form1->GroupBox1->geometry(), QRect(416, 26, 400, 600));
        QCOMPARE(Form1->ImageControl2->geometry(), QRect(38, 65, 340, 530));
        QCOMPARE(Form1->ImageControl1->geometry(), QRect(446, 65, 340, 530));
        for (quill::ImageControl* card : {Form1->ImageControl1, Form1->ImageControl2}) {
            // The cards' picture is larger than the card at rest and smaller than the grown one:
            // 365 lies between 340 and 380, and 555 between 530 and 570.
            QCOMPARE(card->bitmap().size(), QSize(365, 555));
            QCOMPARE(card->cursor().shape(), Qt::PointingHandCursor);
        }
        // The left card shows colour text on dark slate grey, the right one dark text on white.
        const QImage left = Form1->ImageControl2->bitmap();
        const QImage right = Form1->ImageControl1->bitmap();
        // One pixel near a corner stands for each background. qGray() runs from 0 to 255, so 128
        // splits dark from light.
        QVERIFY(qGray(left.pixel(360, 550)) < 128);
        QVERIFY(qGray(right.pixel(360, 5)) > 128);
        // Cards lie above their frames and take the pointer.
        QCOMPARE(Form1->childAt(QPoint(200, 300)), Form1->ImageControl2);
        // The point lies inside both the frame, which spans x 416 to 815, and the card. childAt()
        // returns the topmost child there, so the result depends on the stacking order.
        QCOMPARE(Form1->childAt(QPoint(600, 300)), Form1->ImageControl1);
    }

    // Gives each card the same six sequences of events together with the bounds expected after the
    // last one. The repeated and unpaired events prove that the zoom switches between two fixed
    // sizes: a second enter must not grow the card further, and a leave without an enter must not
    // shrink it.
    void hoverZoom_data()
    {
        QTest::addColumn<bool>("leftCard");
        QTest::addColumn<PointerEvents>("events");
        QTest::addColumn<QRect>("bounds");
        const QRect left(38, 65, 340, 530);
        const QRect right(446, 65, 340, 530);
        for (const bool isLeft : {true, false}) {
            const QByteArray card = isLeft ? "left " : "right ";
            const QRect designed = isLeft ? left : right;
            // Grown means 20 pixels further out on every side. For the left card x goes from 38 to
            // 18, y from 65 to 45, the width from 340 to 380 and the height from 530 to 570.
            const QRect grown = isLeft ? QRect(18, 45, 380, 570) : QRect(426, 45, 380, 570);
            QTest::newRow(card + "enter") << isLeft << PointerEvents{"enter"} << grown;
            QTest::newRow(card + "enter, leave") << isLeft << PointerEvents{"enter", "leave"} << designed;
            QTest::newRow(card + "enter twice") << isLeft << PointerEvents{"enter", "enter"} << grown;
            QTest::newRow(card + "leave without enter") << isLeft << PointerEvents{"leave"} << designed;
            QTest::newRow(card + "enter, leave twice") << isLeft << PointerEvents{"enter", "leave", "leave"} << designed;
            QTest::newRow(card + "enter twice, leave") << isLeft << PointerEvents{"enter", "enter", "leave"} << designed;
        }
    }

    void hoverZoom()
    {
        QFETCH(bool, leftCard);
        QFETCH(PointerEvents, events);
        QFETCH(QRect, bounds);
        StartedProgram program;
        quill::ImageControl* card = leftCard ? Form1->ImageControl2 : Form1->ImageControl1;
        quill::ImageControl* other = leftCard ? Form1->ImageControl1 : Form1->ImageControl2;
        // Taken before the events are sent, so that the later comparison shows whether hovering
        // over one card moved the other.
        const QRect otherBounds = other->geometry();
        for (const QString& event : events)
            sendPointer(card, event);
        QCOMPARE(card->geometry(), bounds);
        QCOMPARE(other->geometry(), otherBounds);
        // A grown card stays inside its frame.
        QVERIFY((leftCard ? Form1->GroupBox2 : Form1->GroupBox1)->geometry().contains(card->geometry()));
    }

    void fromOneCardStraightToTheOther()
    {
        StartedProgram program;
        sendPointer(Form1->ImageControl2, QStringLiteral("enter"));
        sendPointer(Form1->ImageControl2, QStringLiteral("leave"));
        // The leave of the first card comes before the enter of the second, as when the pointer
        // crosses the gap. The left card at rest ends at x 377 and the grown right one starts at
        // 426, which leaves 48 free columns.
        sendPointer(Form1->ImageControl1, QStringLiteral("enter"));
        QCOMPARE(Form1->ImageControl2->geometry(), QRect(38, 65, 340, 530));
        QCOMPARE(Form1->ImageControl1->geometry(), QRect(426, 45, 380, 570));
        QVERIFY(!Form1->ImageControl1->geometry().intersects(Form1->ImageControl2->geometry()));
    }

    // The last column counts as visibleScreens() does: 2 is Form2 and 3 is Form3.
    void cardClicks_data()
    {
        QTest::addColumn<bool>("leftCard");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<int>("shown");
        QTest::newRow("left click") << true << false << 2;
        QTest::newRow("right click") << false << false << 3;
        QTest::newRow("left double-click") << true << true << 2;
        QTest::newRow("right double-click") << false << true << 3;
    }

    void cardClicks()
    {
        QFETCH(bool, leftCard);
        QFETCH(bool, doubleClick);
        QFETCH(int, shown);
        StartedProgram program;
        quill::ImageControl* card = leftCard ? Form1->ImageControl2 : Form1->ImageControl1;
        // A real click comes from a pointer that is already over the card, so the card is grown
        // first. Its bounds and centre are read only afterwards; at 380 by 570 the centre is (189,
        // 284) in the card's own coordinates.
        sendPointer(card, QStringLiteral("enter"));
        const QRect grown = card->geometry();
        const QPoint centre = card->rect().center();
        QTest::mouseClick(card, Qt::LeftButton, {}, centre);
        if (doubleClick) {
            // The rest of a double-click as Qt delivers it: the double-click press, then a release.
            QTest::mouseDClick(card, Qt::LeftButton, {}, centre);
            QTest::mouseRelease(card, Qt::LeftButton, {}, centre);
        }
        // In the double-click rows the second press and release reach the card after the first
        // click has already changed the screen. They must not open another screen, a dialog or a
        // message.
        QCOMPARE(visibleScreens(), QList<int>{shown});
        QCOMPARE(program.platform().openCalls.size(), 0);
        QCOMPARE(program.platform().messages.size(), 0);
        // The click itself does not reset the card.
        QCOMPARE(card->geometry(), grown);
    }

    // The third Tab wraps round, so the two cards are the only stops. Key_Return is the main Enter
    // key and Key_Enter the one on the number pad; both have to work.
    void theCardsAreReachedByTheKeyboard_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("shown");
        QTest::newRow("Tab, Enter: left card") << 1 << int(Qt::Key_Return) << 2;
        QTest::newRow("Tab, Space: left card") << 1 << int(Qt::Key_Space) << 2;
        QTest::newRow("Tab twice, Enter: right card") << 2 << int(Qt::Key_Enter) << 3;
        QTest::newRow("Tab three times, Space: left card again") << 3 << int(Qt::Key_Space) << 2;
    }

    void theCardsAreReachedByTheKeyboard()
    {
        QFETCH(int, tabs);
        QFETCH(int, key);
        QFETCH(int, shown);
        StartedProgram program;
        // QApplication::focusWidget() is null while none of the program's windows is active, so
        // the keys must wait for the activation.
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        // The receiver is looked up anew each time because every Tab moves the focus. While
        // nothing has the focus yet, the form itself takes the key.
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Form1, Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        // Also stops the test when the focus is null, before the key is sent to it.
        QVERIFY(focused == Form1->ImageControl1 || focused == Form1->ImageControl2);
        QTest::keyClick(focused, Qt::Key(key));
        QCOMPARE(visibleScreens(), QList<int>{shown});
        QVERIFY(program.platform().messages.isEmpty());
    }

    // The first entry is the program's own name. Zero, two and three further arguments are no
    // hand-off; exactly one is, as the later tests show.
    void noHandOff_data()
    {
        QTest::addColumn<Arguments>("arguments");
        QTest::newRow("no argument") << Arguments{"quillmark"};
        QTest::newRow("two arguments") << Arguments{"quillmark", "%1", "%1"};
        QTest::newRow("three arguments") << Arguments{"quillmark", "%1", "%1", "%1"};
    }

    void noHandOff()
    {
        QFETCH(Arguments, arguments);
        // The photo exists and can be decoded, so nothing but the number of arguments keeps it
        // from being opened.
        const QString path = photo(QStringLiteral("ignored.png"));
        // Puts the real path in place of each %1. The program name has no place marker, so arg()
        // returns it unchanged, with a warning in the log.
        for (QString& argument : arguments)
            argument = argument.arg(path);
        StartedProgram program([&](ScriptedPlatform& platform) { platform.arguments = arguments; });
        QVERIFY(program.started());
        QCOMPARE(visibleScreens(), QList<int>{1});
        expectEmptyInputScreens();
        // Stays 1 when no photo was taken over, and also when loading it failed; a successful
        // hand-off leaves 0.
        QCOMPARE(Fillimi::CommandLinePending, 1);
        // Showing the start screen again never loads anything.
        Form1->ImageControl2Click();
        Form2->MenuItem2->trigger();
        QCOMPARE(visibleScreens(), QList<int>{1});
        expectEmptyInputScreens();
        QVERIFY(program.platform().messages.isEmpty());
    }

    void aLoadablePhotoOpensInBothInputScreens_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain name") << "photo.png";
        QTest::newRow("capitals") << "PHOTO.PNG";
        QTest::newRow("beyond any 8-bit code page") << "\u0444\u043e\u0442\u043e \u7167\u7247 \u00e9.png";
    }

    void aLoadablePhotoOpensInBothInputScreens()
    {
        QFETCH(QString, name);
        const QString path = photo(name);
        StartedProgram program([&](ScriptedPlatform& platform) { platform.arguments = {"quillmark", path}; });
        QVERIFY(program.started());
        QVERIFY(program.platform().messages.isEmpty());
        QCOMPARE(Fillimi::CommandLinePending, 0);
        QCOMPARE(visibleScreens(), QList<int>{2});

        QCOMPARE(Form2->Edit1->text(), path);
        QCOMPARE(Form2->ImageControl1->bitmap(), quill::loadPicture(path));
        QVERIFY(Form2->Button1->isEnabled());

        QCOMPARE(Form3->Edit1->text(), path);
        // Equal pixels would also result from two separate decodes, so the next check compares the
        // buffers' addresses. It uses constBits() because bits() would detach a shared QImage and
        // give it a buffer of its own.
        QCOMPARE(Form3->SourceBitmap, quill::loadPicture(path));
        // Decoded once: both screens hold the very same picture.
        QCOMPARE(Form2->ImageControl1->bitmap().constBits(), std::as_const(Form3->SourceBitmap).constBits());
        QCOMPARE(Form3->TrackBar1->Value(), 50.0);
        QCOMPARE(Form3->Label2->text(), "50%");
        QCOMPARE(Form3->LitBitmap().pixel(0, 0), 0xFF5272B2u); // 0x20 0x40 0x80 each plus 50
        QVERIFY(!Form3->Image1->shownBitmap().isNull());
        QVERIFY(!Form3->Image2->shownBitmap().isNull());
        QVERIFY(Form3->Button1->isEnabled());
        QVERIFY(Form3->TrackBar1->isEnabled());
        // Form3 is not on screen here, so isVisible() would be false for all its children.
        // isVisibleTo() tells whether the box would show once the form does.
        QVERIFY(Form3->GroupBox1->isVisibleTo(Form3));
        QVERIFY(Form3->GroupBox2->isVisibleTo(Form3));

        // Back to the start screen and on to the other model: the photo is there, and the
        // hand-off is never repeated.
        Form2->MenuItem2->trigger();
        QCOMPARE(visibleScreens(), QList<int>{1});
        Form1->ImageControl1Click();
        QCOMPARE(visibleScreens(), QList<int>{3});
        QCOMPARE(Form3->Edit1->text(), path);
        // Both "Open Photo" dialogs now start in the photo's folder.
        program.platform().openAnswers = {std::nullopt, std::nullopt};
        Form3->EditButton1->click();
        Form2->EditButton1->click();
        QCOMPARE(program.platform().openCalls.size(), 2);
        for (const ScriptedPlatform::DialogCall& call : program.platform().openCalls)
            QCOMPARE(call.initialFolder, dir_.path() + u'/');
    }

    // A JPEG shows first from a decode at a fraction of its size; the screens then hold the photo
    // itself, whole, and nothing of the preview.
    void aJpegIsHeldWholeAfterItsPreview()
    {
        const QString path = writePicture(dir_.filePath(QStringLiteral("big.jpg")), solidPicture(QSize(2000, 1500), 0xFF204080));
        StartedProgram program([&](ScriptedPlatform& platform) { platform.arguments = {"quillmark", path}; });
        QVERIFY(program.started());
        QVERIFY(program.platform().messages.isEmpty());
        QCOMPARE(visibleScreens(), QList<int>{2});
        QCOMPARE(Form2->Edit1->text(), path);
        QCOMPARE(Form2->ImageControl1->bitmap().size(), QSize(2000, 1500));
        // The expected picture is decoded from the file again instead of being compared with the
        // colour that was written, because JPEG compression may change pixel values slightly.
        QCOMPARE(Form2->HeldPhoto(path), quill::loadPicture(path));
        QCOMPARE(Form2->ImageControl1->bitmap().constBits(), std::as_const(Form3->SourceBitmap).constBits());
        QVERIFY(Form2->Button1->isEnabled());
    }

    void aPhotoThatCannotBeLoadedEndsTheProgram_data()
    {
        QTest::addColumn<QString>("name");      // empty: the argument is empty
        QTest::addColumn<QByteArray>("content"); // empty: the file does not exist
        QTest::newRow("missing file") << "missing.png" << QByteArray();
        QTest::newRow("extension without a decoder") << "photo.wnp" << QByteArray("whatever");
        QTest::newRow("damaged content") << "damaged.jpg" << QByteArray("not a picture");
        // An empty argument still counts as one, so the hand-off is attempted and fails, unlike
        // the row without any argument in noHandOff.
        QTest::newRow("empty argument") << "" << QByteArray();
    }

    void aPhotoThatCannotBeLoadedEndsTheProgram()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        // filePath() of an empty name would give the folder itself, so the empty argument is made
        // directly.
        const QString path = name.isEmpty() ? QString() : dir_.filePath(name);
        if (!content.isEmpty()) {
            // The file object ends with this block, which flushes and closes the file before
            // anything tries to load it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Asks for the loader's own message for the same path, so the test does not repeat its
        // wording. The check after it rules out an empty text, which an empty message would match.
        const QString expected = loaderMessage(path);
        QVERIFY(!expected.isEmpty());
        StartedProgram program([&](ScriptedPlatform& platform) { platform.arguments = {"quillmark", path}; });
        // StartUp's false makes the entry routine end with a failure status.
        QVERIFY(!program.started());
        QCOMPARE(quill::programPhase(), quill::ProgramPhase::Ending);
        QCOMPARE(program.platform().messages.size(), 1);
        QCOMPARE(program.platform().messages[0].text, expected);
        QCOMPARE(program.platform().messages[0].caption, "Error");
        QCOMPARE(Fillimi::CommandLinePending, 1);
    }
};

// Q_OBJECT stands in a .cpp file here, so the generated .moc has to be included at the end, after
// the class it describes.
QUILL_APP_TEST_MAIN(StartScreenTest)
#include "test_start_screen.moc"
