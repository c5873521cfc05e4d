// Two desktop habits: a photo file dropped on an input screen does exactly what choosing it with
// "Open Photo" does, and Ctrl+C in a result window copies the result (the text-only model's text
// too, as plain text).
#include "ProgramFixture.h"

#include "ColorTekst1.h"
#include "ColorTekst2.h"
#include "EditButton.h"
#include "Fillimi.h"
#include "ImageControl.h"
#include "PictureBox.h"
#include "TrackBar.h"
#include "UpperCaseMemo.h"
#include "VeqTekst1.h"
#include "VeqTekst2.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>

using Urls = QList<QUrl>;

namespace {

// The casts give both branches of the conditional one common type, which the compiler needs since
// the two forms are different classes. Any number but 2 means Form3. The forms are globals, and
// the tests ask for them only while a StartedProgram is alive.
quill::Form* inputScreen(int number)
{
    return number == 2 ? static_cast<quill::Form*>(Form2) : static_cast<quill::Form*>(Form3);
}

QLineEdit* editBox(int number)
{
    return number == 2 ? Form2->Edit1 : Form3->Edit1;
}

// What a screen holds after opening a photo: its edit box, its picture, the light and its label.
struct Opened {
    QString path;
    QImage picture;
    // Filled only for Form3. For Form2 the light stays 0 and the label empty, so comparing them
    // there passes trivially.
    double light = 0;
    QString label;
    bool startEnabled = false;
    bool operator==(const Opened&) const = default;
};

// Copies the state out by value, so the result can still be compared after the program it was
// taken from has ended.
Opened opened(int number)
{
    if (number == 2)
        return {Form2->Edit1->text(), Form2->ImageControl1->bitmap(), 0, {}, Form2->Button1->isEnabled()};
    return {Form3->Edit1->text(), Form3->LitBitmap(), Form3->TrackBar1->Value(), Form3->Label2->text(),
            Form3->Button1->isEnabled()};
}

// Drags `urls` over `target` and drops them, as the window system delivers it; true when the drag
// was taken.
bool drop(QWidget* target, const Urls& urls)
{
    // The data may live on the stack because sendEvent returns only after the handlers have run.
    QMimeData dragged;
    dragged.setUrls(urls);
    const QPointF at = QPointF(target->rect().center());
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A drag that was not accepted on entering never becomes a drop, so none is sent and the
    // caller sees a refusal.
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    // Lets work that the drop left in the event queue finish before the caller looks at the
    // screen.
    QCoreApplication::processEvents();
    return dropped.isAccepted();
}

} // namespace

// Each test starts its own StartedProgram, and the comparing test starts two in turn, so the forms
// begin fresh. Only the files in the temporary folder are carried from one test to the next. The
// helpers stand under plain private because Qt Test would run private slots as tests.
class DropAndCopyTest : public QObject {
    Q_OBJECT

private:
    // Removed with everything in it when the test object goes. Files stay between rows, so no test
    // may ever write "missing.png" here.
    QTemporaryDir dir_;

    // Writes a one-colour picture and returns its path. The size of 30 by 20 matters: the text
    // copied in ctrlCCopiesTheTextOnlyResultWithItsText is counted from it.
    QString photo(const QString& name, quint32 pixel = 0xFF336699)
    {
        return writePicture(dir_.filePath(name), solidPicture(QSize(30, 20), pixel));
    }

    // The numbers cross over: ImageControl2 of Form1 leads to Form2, and ImageControl1 leads to
    // Form3.
    void reach(int number)
    {
        if (number == 2)
            Form1->ImageControl2Click();
        else
            Form1->ImageControl1Click();
    }

private slots:
    void aDroppedPhotoOpensAsWithOpenPhoto_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<int>("where"); // 0: the screen itself, 1: the edit box, 2: the memo or preview
        QTest::newRow("TForm2 photo") << 2 << "photo.png" << true << 0;
        QTest::newRow("TForm2 photo on the memo") << 2 << "photo.png" << true << 2;
        QTest::newRow("TForm2 photo on the edit box") << 2 << "photo.png" << true << 1;
        QTest::newRow("TForm3 photo") << 3 << "photo.png" << true << 0;
        QTest::newRow("TForm3 photo on a preview") << 3 << "photo.png" << true << 2;
        QTest::newRow("TForm2 missing file") << 2 << "missing.png" << false << 0;
        QTest::newRow("TForm3 missing file") << 3 << "missing.png" << false << 0;
        QTest::newRow("TForm2 no decoder") << 2 << "notes.wnp" << false << 0;
        QTest::newRow("TForm3 not a picture") << 3 << "broken.png" << false << 0;
    }

    // Side by side: the same file opened with "Open Photo" in one run of the program and dropped
    // in another leaves the screen in the same state with the same messages.
    void aDroppedPhotoOpensAsWithOpenPhoto()
    {
        QFETCH(int, screen);
        QFETCH(QString, name);
        QFETCH(bool, loads);
        QFETCH(int, where);
        QString path = dir_.filePath(name);
        // Three cases: "photo.png" is written as a real picture, "missing.png" is left absent, and
        // any other name becomes a file whose content is no picture. The QFile closes at the end
        // of its block, so the text is on disk before a run opens it.
        if (name == u"photo.png")
            path = photo(name);
        else if (name != u"missing.png") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }

        Opened chosen;
        QList<ScriptedPlatform::Message> chosenMessages;
        {
            // The block ends the first program before the second starts. Both use the same global
            // forms, so the two runs must not overlap.
            StartedProgram program;
            reach(screen);
            // The open dialog is answered from this list, so the path must be in place before the
            // button is clicked.
            program.platform().openAnswers = {path};
            (screen == 2 ? Form2->EditButton1 : Form3->EditButton1)->click();
            chosen = opened(screen);
            chosenMessages = program.platform().messages;
        }
        StartedProgram program;
        reach(screen);
        QWidget* target = inputScreen(screen);
        if (where == 1)
            target = editBox(screen);
        else if (where == 2)
            target = screen == 2 ? static_cast<QWidget*>(Form2->Memo1->viewport()) : static_cast<QWidget*>(Form3->Image1);
        // The drop is accepted even for a file that is missing or cannot be read. That failure
        // shows as a message, as it does after the dialog, and not as a refused drag.
        QVERIFY(drop(target, {QUrl::fromLocalFile(path)}));
        const Opened dropped = opened(screen);
        // A file that does not load leaves the screen as it was: no path, no way to convert.
        QCOMPARE(dropped.path, loads ? path : QString());
        QCOMPARE(dropped.path, chosen.path);
        QCOMPARE(dropped.picture, chosen.picture);
        QCOMPARE(dropped.light, chosen.light);
        QCOMPARE(dropped.label, chosen.label);
        QCOMPARE(dropped.startEnabled, loads);
        QCOMPARE(chosen.startEnabled, loads);
        QCOMPARE(program.platform().messages.size(), loads ? 0 : 1);
        // The counts must be known to agree before the loop, which uses the same index in both
        // lists.
        QCOMPARE(program.platform().messages.size(), chosenMessages.size());
        for (int i = 0; i < chosenMessages.size(); ++i) {
            QCOMPARE(program.platform().messages[i].text, chosenMessages[i].text);
            QCOMPARE(program.platform().messages[i].caption, chosenMessages[i].caption);
        }
        QCOMPARE(program.platform().openCalls.size(), 0); // no dialog
        if (screen == 2)
            QCOMPARE(Form2->Memo1->toPlainText().left(10), "REVELATION"); // the memo took no text
    }

    void dragsThatAreNoPhotoAreRefused_data()
    {
        QTest::addColumn<Urls>("urls");
        const QString a = dir_.filePath(QStringLiteral("a.png"));
        const QString b = dir_.filePath(QStringLiteral("b.png"));
        QTest::newRow("two files") << Urls{QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)};
        QTest::newRow("a folder") << Urls{QUrl::fromLocalFile(dir_.path())};
        QTest::newRow("a web address") << Urls{QUrl(QStringLiteral("https://example.org/photo.png"))};
        QTest::newRow("nothing") << Urls{};
    }

    void dragsThatAreNoPhotoAreRefused()
    {
        QFETCH(Urls, urls);
        // Both files exist, so the row with two files is refused for their number. A single
        // missing file would be accepted as a drop and lead to a message.
        photo(QStringLiteral("a.png"));
        photo(QStringLiteral("b.png"));
        for (const int screen : {2, 3}) {
            StartedProgram program;
            reach(screen);
            QVERIFY(!drop(inputScreen(screen), urls));
            QVERIFY(editBox(screen)->text().isEmpty());
            QVERIFY(program.platform().messages.isEmpty());
        }
    }

    void otherScreensTakeNoDrops()
    {
        StartedProgram program;
        const QString path = photo(QStringLiteral("photo.png"));
        // Form1 is the screen shown at the start. The drop must be refused there and must not be
        // handed on to an input screen behind it.
        QVERIFY(!drop(Form1, {QUrl::fromLocalFile(path)}));
        QVERIFY(Form2->Edit1->text().isEmpty());
        QVERIFY(Form3->Edit1->text().isEmpty());
    }

    void ctrlCCopiesTheColourResult()
    {
        StartedProgram program;
        program.platform().openAnswers = {photo(QStringLiteral("photo.png"), 0xFFC04020)};
        Form1->ImageControl2Click();
        Form2->EditButton1->click();
        Form2->Button1->click();
        // Makes sure the conversion drew something; otherwise the comparison below would have no
        // result to check against.
        QVERIFY(!ColorTekst2::ArtBitmap.isNull());
        // Emptied first, so that an image found afterwards can only come from the key press.
        QGuiApplication::clipboard()->clear();
        QVERIFY(QTest::qWaitForWindowActive(Form4));
        QTest::keyClick(Form4, Qt::Key_C, Qt::ControlModifier);
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied && copied->hasImage());
        // QImage counts pictures of different formats as different, and the clipboard may hand
        // back another format than was put in. Both sides are brought to one format so that only
        // the pixels decide.
        QCOMPARE(qvariant_cast<QImage>(copied->imageData()).convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 ColorTekst2::ArtBitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        QVERIFY(!copied->hasText());
    }

    void ctrlCCopiesTheTextOnlyResultWithItsText()
    {
        StartedProgram program;
        // Black: every cell is the darkest character.
        program.platform().openAnswers = {photo(QStringLiteral("photo.png"), 0xFF000000)};
        Form1->ImageControl1Click();
        Form3->EditButton1->click();
        // Set after the photo is opened and before Button1 converts, so the light in force during
        // the conversion is 0 and the black stays black.
        Form3->TrackBar1->SetValue(0);
        Form3->Button1->click();
        QGuiApplication::clipboard()->clear();
        QVERIFY(QTest::qWaitForWindowActive(Form6));
        QTest::keyClick(Form6, Qt::Key_C, Qt::ControlModifier);
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied && copied->hasImage() && copied->hasText());
        QCOMPARE(qvariant_cast<QImage>(copied->imageData()).convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 VeqTekst2::ArtBitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        // 30 x 20 photo, one row of characters per pixel row: 20 rows of 30 "@".
        QString rows;
        // The last row ends with a line break too, so the text is 20 times 31, or 620, characters
        // long.
        for (int i = 0; i < 20; ++i)
            rows += QString(30, u'@') + u'\n';
        QCOMPARE(copied->text(), rows);
    }

    void afterAConversionThatDrewNothingNothingIsCopied()
    {
        StartedProgram program;
        Form1->ImageControl1Click();
        // The path goes straight into the edit box, past the dialog and the drop, so nothing has
        // been loaded when Button1 starts the conversion.
        Form3->Edit1->setText(dir_.filePath(QStringLiteral("missing.png"))); // enabled, no photo
        Form3->Button1->click();
        QVERIFY(VeqTekst2::ArtBitmap.isNull());
        // The clipboard takes ownership of this object, so it is not deleted here.
        auto* before = new QMimeData;
        before->setText(QStringLiteral("kept"));
        QGuiApplication::clipboard()->setMimeData(before);
        QVERIFY(QTest::qWaitForWindowActive(Form6));
        QTest::keyClick(Form6, Qt::Key_C, Qt::ControlModifier);
        // A known text is used instead of an empty clipboard, because it shows both faults: a copy
        // that overwrites the content and one that clears it.
        QCOMPARE(QGuiApplication::clipboard()->text(), "kept");
        QVERIFY(program.platform().messages.isEmpty());
    }
};

QUILL_APP_TEST_MAIN(DropAndCopyTest)
#include "test_drop_and_copy.moc"
