// "Open Photo" on both input screens: the dialog's filter and folders, cancelling, choosing the same
// file again, and what a file that does not load leaves behind.
#include "ProgramFixture.h"

#include "ColorTekst1.h"
#include "ColorTekst2.h"
#include "Fillimi.h"
#include "EditButton.h"
#include "CompactComboBox.h"
#include "ImageControl.h"
#include "UpperCaseMemo.h"
#include "PhotoPicking.h"
#include "PictureBox.h"
#include "TrackBar.h"
#include "VeqTekst1.h"
#include "VeqTekst2.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Groups the three widgets that the tests drive on either screen, so one test body can run against
// both forms. It only borrows the pointers.
struct InputScreen {
    QLineEdit* Edit1;
    quill::EditButton* EditButton1;
    QPushButton* Button1;
};

// Reads the global form pointers afresh at each call. The tests construct StartedProgram before
// they first call it.
InputScreen inputScreen(int number)
{
    // Anything other than 2 means TForm3. The data rows supply only 2 and 3, so a new screen
    // number would need its own branch here.
    if (number == 2)
        return {Form2->Edit1, Form2->EditButton1, Form2->Button1};
    return {Form3->Edit1, Form3->EditButton1, Form3->Button1};
}

// The picture a screen holds after opening: TForm2's image control, TForm3's source.
QImage heldPicture(int number)
{
    // A null image stands for "no photo open", which several tests check. For TForm3 this is the
    // source and not LitBitmap(), so moving the light does not enter these comparisons.
    return number == 2 ? Form2->ImageControl1->bitmap() : Form3->SourceBitmap;
}

} // namespace

// Each test starts its own StartedProgram, queues answers in openAnswers for the dialogs it is
// about to open, triggers them, and then reads openCalls, messages and the widgets.
class PhotoPickingTest : public QObject {
    Q_OBJECT

private:
    // One folder serves all tests and data rows, so files from an earlier row are still there in
    // the next. A name that must not exist, such as missing.png, must never be written by another
    // test.
    QTemporaryDir dir_;

    // Writes a picture of one colour, given as 0xAARRGGBB, and returns the path to hand to the
    // dialog. Writing a name a second time replaces the picture, which the reload test depends on.
    QString photo(const QString& name, quint32 pixel = 0xFF336699, QSize size = QSize(30, 20))
    {
        return writePicture(dir_.filePath(name), solidPicture(size, pixel));
    }

private slots:
    // The rows shared by tests that need nothing but the screen number. Qt Test does not run a
    // slot ending in _data as a test, so the per-test _data slots can simply call it.
    void screens_data()
    {
        QTest::addColumn<int>("screen");
        QTest::newRow("TForm2") << 2;
        QTest::newRow("TForm3") << 3;
    }

    void theFirstDialogOpensInImagesBesideTheProgram_data() { screens_data(); }
    void theFirstDialogOpensInImagesBesideTheProgram()
    {
        QFETCH(int, screen);
        StartedProgram program;
        // std::nullopt is the answer of a user who cancels. One answer is queued for each dialog
        // expected.
        program.platform().openAnswers = {std::nullopt};
        inputScreen(screen).EditButton1->click();
        QCOMPARE(program.platform().openCalls.size(), 1);
        QCOMPARE(program.platform().openCalls[0].initialFolder, QCoreApplication::applicationDirPath() + "/Images");
        // Compared character for character: the text the user sees, a bar, then the patterns
        // separated by semicolons. The space after the bar is part of the expected string.
        QCOMPARE(program.platform().openCalls[0].filter,
                 "All files (*.Bmp *.Jpg *.Jpeg *.Png *.Gif *.Tif *.Tiff *.Ico *.Wnp)"
                 "| *.Bmp;*.Jpg;*.Jpeg;*.Png;*.Gif;*.Tif;*.Tiff;*.Ico;*.Wnp");
    }

    // The keyboard opens the dialog: Ctrl+O anywhere on the screen, Enter or Space in the path
    // field ("Open Photo" itself takes no focus). The photo chosen opens as with the button; Enter
    // in the path field does not start a conversion.
    void theKeyboardOpensTheDialog_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("inPathField");
        // Two screens with four key combinations each give eight rows.
        for (int screen : {2, 3}) {
            const QByteArray form = "TForm" + QByteArray::number(screen);
            QTest::newRow(form + " Ctrl+O") << screen << int(Qt::Key_O) << int(Qt::ControlModifier) << false;
            QTest::newRow(form + " Enter") << screen << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
            // The keypad's Enter has a key code of its own and arrives with the keypad modifier,
            // so handling Key_Return alone would fail this row.
            QTest::newRow(form + " keypad Enter") << screen << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
            QTest::newRow(form + " Space") << screen << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
        }
    }

    void theKeyboardOpensTheDialog()
    {
        QFETCH(int, screen);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, inPathField);
        StartedProgram program;
        // The casts give both branches of the conditional one type, since the two forms are of
        // different classes.
        QWidget* form = screen == 2 ? static_cast<QWidget*>(Form2) : static_cast<QWidget*>(Form3);
        Form1->Hide();
        screen == 2 ? Form2->Show() : Form3->Show();
        QApplication::setActiveWindow(form);
        // Focus is only reported inside the active window. Without this wait, focusWidget() below
        // could still be null.
        QVERIFY(QTest::qWaitForWindowActive(form));
        QCOMPARE(inputScreen(screen).EditButton1->focusPolicy(), Qt::NoFocus);
        const QString path = photo(QStringLiteral("keyed.png"));
        // The first pass starts without a photo, the second with the same one already open.
        // openCalls keeps growing, so comparing its size with the pass number proves that each key
        // press opened exactly one dialog.
        for (int time = 1; time <= 2; ++time) {
            program.platform().openAnswers = {path};
            QWidget* target = inPathField ? static_cast<QWidget*>(inputScreen(screen).Edit1) : form;
            // Needed in each pass, because opening a photo moves the focus to Button1.
            if (inPathField)
                inputScreen(screen).Edit1->setFocus();
            QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QCOMPARE(program.platform().openCalls.size(), time);
            QCOMPARE(inputScreen(screen).Edit1->text(), path);
            QCOMPARE(heldPicture(screen).size(), QSize(30, 20));
            // The next step is to convert: "Quillmark..." has the focus.
            QCOMPARE(QApplication::focusWidget(), inputScreen(screen).Button1);
            // The second time "Quillmark..." is enabled, and still only the dialog opens.
            QVERIFY(Form4->isHidden() && Form6->isHidden());
        }
    }

    // With a photo open, Tab goes round every control that acts, and Tab in the memo moves on
    // instead of typing a tab into the user's text.
    void tabReachesEveryControlThatActs_data() { screens_data(); }
    void tabReachesEveryControlThatActs()
    {
        QFETCH(int, screen);
        StartedProgram program;
        QWidget* form = screen == 2 ? static_cast<QWidget*>(Form2) : static_cast<QWidget*>(Form3);
        Form1->Hide();
        screen == 2 ? Form2->Show() : Form3->Show();
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        program.platform().openAnswers = {photo(QStringLiteral("tabbed.png"))};
        // A photo has to be open first: Button1 and TForm3's TrackBar1 are disabled without one,
        // and Tab skips disabled widgets.
        inputScreen(screen).EditButton1->click();
        // The order matters as well as the members. EditButton1 is absent because it takes no
        // focus.
        const QList<QWidget*> expected = screen == 2
            ? QList<QWidget*>{Form2->Edit1, Form2->Button1, Form2->Memo1}
            : QList<QWidget*>{Form3->ComboBox1, Form3->Edit1, Form3->Button1, Form3->TrackBar1};
        const QString memoText = Form2->Memo1->toPlainText();
        // Opening the photo left the focus further along the chain, so the round is started from a
        // known place.
        expected.first()->setFocus();
        QList<QWidget*> reached{QApplication::focusWidget()};
        // One key press more than is needed to visit the rest. On TForm2 three controls give four
        // entries: Edit1, Button1, Memo1 and Edit1 again.
        for (int i = 1; i <= expected.size(); ++i) {
            // The key goes to whichever widget has the focus now, so the memo itself receives a
            // Tab and has to pass it on.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached += QApplication::focusWidget();
        }
        QCOMPARE(reached.mid(0, expected.size()), expected);
        QCOMPARE(reached.last(), expected.first()); // and round again
        QCOMPARE(Form2->Memo1->toPlainText(), memoText);
    }

    void cancellingTheFirstDialogChangesNothing_data() { screens_data(); }
    void cancellingTheFirstDialogChangesNothing()
    {
        QFETCH(int, screen);
        StartedProgram program;
        program.platform().openAnswers = {std::nullopt};
        inputScreen(screen).EditButton1->click();
        QCOMPARE(inputScreen(screen).Edit1->text(), QString());
        QVERIFY(!inputScreen(screen).Button1->isEnabled());
        QVERIFY(heldPicture(screen).isNull());
        // Cancelling is not an error, so no message may appear.
        QVERIFY(program.platform().messages.isEmpty());
    }

    void aChosenPhotoIsShownAndTheNextDialogStartsInItsFolder_data() { screens_data(); }
    void aChosenPhotoIsShownAndTheNextDialogStartsInItsFolder()
    {
        QFETCH(int, screen);
        StartedProgram program;
        // The TForm3 row finds the folder already made by the TForm2 row; mkdir then leaves it as
        // it is.
        QDir(dir_.path()).mkdir(QStringLiteral("sub"));
        const QString path = photo(QStringLiteral("sub/photo.png"));
        // Answers are used in order: the first click gets the photo, the second is cancelled.
        program.platform().openAnswers = {path, std::nullopt};
        inputScreen(screen).EditButton1->click();
        QCOMPARE(inputScreen(screen).Edit1->text(), path);
        QVERIFY(inputScreen(screen).Button1->isEnabled());
        QCOMPARE(heldPicture(screen).size(), QSize(30, 20));
        QCOMPARE(heldPicture(screen).pixel(0, 0), 0xFF336699u);

        inputScreen(screen).EditButton1->click(); // cancelled: the photo stays
        // The expected folder ends with a slash: the photo's path with only the file name taken
        // off.
        QCOMPARE(program.platform().openCalls[1].initialFolder, dir_.filePath(QStringLiteral("sub")) + u'/');
        QCOMPARE(inputScreen(screen).Edit1->text(), path);
        QCOMPARE(heldPicture(screen).size(), QSize(30, 20));
    }

    // TForm3 opens a photo from the temporary folder first. TForm2's first dialog must still start
    // in Images, so the last folder cannot be shared between the screens.
    void theTwoScreensStartIndependently()
    {
        StartedProgram program;
        program.platform().openAnswers = {photo(QStringLiteral("one.png")), std::nullopt};
        Form3->EditButton1->click();
        Form2->EditButton1->click();
        QCOMPARE(program.platform().openCalls[1].initialFolder, QCoreApplication::applicationDirPath() + "/Images");
        QCOMPARE(Form2->Edit1->text(), QString());
    }

    void theSameFileAgainIsReloadedWithoutAChange_data() { screens_data(); }
    void theSameFileAgainIsReloadedWithoutAChange()
    {
        QFETCH(int, screen);
        StartedProgram program;
        const QString path = photo(QStringLiteral("again.png"), 0xFF102030);
        program.platform().openAnswers = {path, path};
        // Setting a QLineEdit to the text it already holds emits no textChanged, hence one signal
        // for two openings. Loading that hung on this signal alone would keep the old 0xFF102030
        // pixels.
        QSignalSpy changes(inputScreen(screen).Edit1, &QLineEdit::textChanged);
        inputScreen(screen).EditButton1->click();
        photo(QStringLiteral("again.png"), 0xFF405060); // the file changes on disk
        inputScreen(screen).EditButton1->click();
        QCOMPARE(changes.size(), 1);
        QCOMPARE(heldPicture(screen).pixel(0, 0), 0xFF405060u);
    }

    void capitalsAndUnicodeNames_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("name");
        for (int screen : {2, 3}) {
            const QByteArray form = "TForm" + QByteArray::number(screen);
            QTest::newRow(form + " capitals") << screen << "PHOTO.PNG";
            QTest::newRow(form + " beyond Latin-1") << screen << "фото 照片.png";
        }
    }

    void capitalsAndUnicodeNames()
    {
        QFETCH(int, screen);
        QFETCH(QString, name);
        StartedProgram program;
        // The picture is written under a plain name and then renamed, so only the opening has to
        // cope with the unusual name.
        const QString written = writePicture(dir_.filePath(QStringLiteral("x.png")), solidPicture(QSize(7, 5), 0xFF0000FF));
        const QString path = dir_.filePath(name);
        // QFile::rename refuses to replace an existing file, and the other screen's row leaves one
        // with this name in the shared folder.
        QFile::remove(path);
        QVERIFY(QFile::rename(written, path));
        program.platform().openAnswers = {path};
        inputScreen(screen).EditButton1->click();
        QVERIFY(program.platform().messages.isEmpty());
        QCOMPARE(inputScreen(screen).Edit1->text(), path);
        QCOMPARE(heldPicture(screen).size(), QSize(7, 5));
    }

    void aFileThatDoesNotLoad_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message"); // %1 is the path
        for (int screen : {2, 3}) {
            const QByteArray form = "TForm" + QByteArray::number(screen);
            // The extension is among the dialog's patterns, but the content is not a picture, so
            // it fails just as the damaged PNG does. A file that is not there gives a different
            // message.
            QTest::newRow(form + " Wnp pattern") << screen << "photo.wnp" << "Loading bitmap failed (%1).";
            QTest::newRow(form + " damaged") << screen << "damaged.png" << "Loading bitmap failed (%1).";
            QTest::newRow(form + " missing") << screen << "missing.png" << "Cannot open file \"%1\".";
        }
    }

    // The error is shown and the screen stays as it was: the edit box names the photo the screen
    // holds, or nothing, and "Quillmark..." is enabled only when there is one (not, as before, the
    // name that failed with "Quillmark..." converting the old photo).
    void aFileThatDoesNotLoad()
    {
        QFETCH(int, screen);
        QFETCH(QString, name);
        QFETCH(QString, message);
        StartedProgram program;
        const QString bad = dir_.filePath(name);
        if (!name.startsWith(u"missing")) {
            // The file is closed when this block ends, so the text is on disk before the dialog's
            // answer is opened.
            QFile file(bad);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }
        // The empty screen has to come first, because the same program is used for both passes and
        // the second leaves a photo open.
        for (const bool hadPhoto : {false, true}) {
            const QString good = photo(QStringLiteral("good.png"), 0xFF445566);
            if (hadPhoto) {
                program.platform().openAnswers = {good};
                inputScreen(screen).EditButton1->click();
            }
            const QImage before = heldPicture(screen);
            // Drops the message of the previous pass, so that the count below covers this failure
            // alone.
            program.platform().messages.clear();
            program.platform().openAnswers = {bad};
            inputScreen(screen).EditButton1->click();
            QCOMPARE(program.platform().messages.size(), 1);
            // Only the start is compared; the message may go on after the expected sentence.
            QVERIFY2(program.platform().messages[0].text.startsWith(message.arg(bad)),
                     qPrintable(program.platform().messages[0].text));
            QCOMPARE(program.platform().messages[0].caption, "Error");
            QCOMPARE(inputScreen(screen).Edit1->text(), hadPhoto ? good : QString());
            QCOMPARE(inputScreen(screen).Button1->isEnabled(), hadPhoto);
            if (screen == 3)
                QCOMPARE(Form3->TrackBar1->isEnabled(), hadPhoto);
            QCOMPARE(heldPicture(screen), before);
            // Equality alone would also hold for two null images, so this checks that the good
            // photo really was open in the second pass.
            QCOMPARE(heldPicture(screen).isNull(), !hadPhoto);
        }
    }

    void aFailedOpeningLeavesTheLightAlone()
    {
        StartedProgram program;
        const QString good = photo(QStringLiteral("lit.png"), 0xFF101010);
        program.platform().openAnswers = {good, dir_.filePath(QStringLiteral("missing.png"))};
        Form3->EditButton1->click();
        Form3->TrackBar1->SetValue(80);
        // Both pictures are taken before the failing attempt, to be compared with what the screen
        // shows after it.
        const QImage lit = Form3->LitBitmap();
        const QImage left = Form3->Image2->shownBitmap();
        Form3->EditButton1->click();
        QCOMPARE(Form3->TrackBar1->Value(), 80.0);
        QCOMPARE(Form3->Label2->text(), "80%");
        QCOMPARE(Form3->LitBitmap(), lit);
        QCOMPARE(Form3->Image2->shownBitmap(), left);
        // A fixed value proves that the light had an effect at all; the comparisons above would
        // pass without one. Each channel goes from 0x10 (16) to 0x60 (96), which is 80 more, with
        // the track bar at 80.
        QCOMPARE(Form3->LitBitmap().pixel(0, 0), 0xFF606060u);
    }
};

// The moc output is included after this because the Q_OBJECT class is defined in a .cpp file and
// not in a header.
QUILL_APP_TEST_MAIN(PhotoPickingTest)
#include "test_photo_picking.moc"
