// The colour-text model's screens: the input screen's memo and its hand-over to the result
// window, the conversion shown there, a photo that fails to load, and saving the result.
#include "ProgramFixture.h"

#include "ColorTekst1.h"
#include "ColorTekst2.h"
#include "ColourTextRenderer.h"
#include "EditButton.h"
#include "Error.h"
#include "ErrorDisplay.h"
#include "Fillimi.h"
#include "ImageControl.h"
#include "ImageViewer.h"
#include "PictureLoader.h"
#include "TextPreparation.h"
#include "UpperCaseMemo.h"
#include "VeqTekst2.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

using MemoEdit = std::function<void(quill::UpperCaseMemo*)>;
// Lets a std::function travel through QTest::addColumn and QFETCH, which store values as QVariant.
// It has to stand at global scope, ahead of the first use.
Q_DECLARE_METATYPE(MemoEdit)

namespace {

// Types each character as a key press that carries it, whatever the keyboard layout.
void type(QWidget* widget, const QString& typed)
{
    // sendEvent delivers each press before it returns, so no event loop is needed. One press
    // carries one UTF-16 unit: a combining accent arrives as a press of its own, and a character
    // beyond U+FFFF would arrive in two halves.
    for (const QChar character : typed) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(widget, &press);
    }
}

// The memo starts with the default passage, so it is cleared first or the typed text would be
// mixed into it.
void replaceByTyping(quill::UpperCaseMemo* memo, const QString& typed)
{
    memo->clear();
    type(memo, typed);
}

// True when every pixel of the picture is opaque black.
bool allBlack(const QImage& picture)
{
    // An empty picture has no pixel to fail on and counts as black, so callers check the size
    // first. Transparent black, 0x00000000, does not count.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != 0xFF000000)
                return false;
    return true;
}

} // namespace

// The forms are reached through globals, so each test creates its StartedProgram before it touches
// them. Dialog answers are queued in program.platform(), and the messages and save dialogs the
// program asked for are read back from there.
class ColourTextScreensTest : public QObject {
    Q_OBJECT

private:
    // Shared by all tests and data rows. photo() writes a file anew under the name it is given, so
    // a row that spoils or removes its photo does not disturb the next one.
    QTemporaryDir dir_;

    // A small photo of two colours, so that the art is quick and not uniform.
    QString photo(const QString& name)
    {
        // The left twelve columns become orange and the right twelve stay blue.
        QImage picture = solidPicture(QSize(24, 16), 0xFF3366CC);
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 16; ++y)
                picture.setPixel(x, y, 0xFFE0A040);
        return writePicture(dir_.filePath(name), picture);
    }

    // The model 1 input screen shown, with `path` opened through "Open Photo".
    void openOnTheInputScreen(StartedProgram& program, const QString& path)
    {
        Form1->ImageControl2Click();
        // The answer must be in place before the click, which asks for a file at once.
        program.platform().openAnswers = {path};
        Form2->EditButton1->click();
    }

private slots:
    void theButtonWaitsForAPhoto()
    {
        StartedProgram program;
        Form1->ImageControl2Click();
        QVERIFY(!Form2->Button1->isEnabled());
        QVERIFY(Form2->Button1->font().bold());
        QCOMPARE(Form2->Button1->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::red));
        // An answer without a path is a dialog closed with nothing chosen: the button must stay
        // disabled.
        program.platform().openAnswers = {std::nullopt};
        Form2->EditButton1->click();
        QVERIFY(!Form2->Button1->isEnabled());
        program.platform().openAnswers = {photo(QStringLiteral("first.png"))};
        Form2->EditButton1->click();
        QVERIFY(Form2->Button1->isEnabled());
    }

    void theMemoStartsWithTheDefaultPassage()
    {
        StartedProgram program;
        QCOMPARE(Form2->Memo1->Text(), quill::defaultPassage());
        // Seven breaks make eight lines, joined by CR LF and with no break after the last.
        QCOMPARE(Form2->Memo1->Text().count(QStringLiteral("\r\n")), 7);
    }

    void handOver_data()
    {
        // The edit is kept as a function because this table is built before the program starts,
        // when there is no memo to edit yet.
        QTest::addColumn<MemoEdit>("edit");
        QTest::addColumn<QString>("memoAfter"); // lines joined by CR LF
        QTest::addColumn<QByteArray>("prepared");

        // The X is written into the memo itself, not just into the prepared text, so the user
        // finds it there on coming back.
        QTest::newRow("empty memo becomes X")
            << MemoEdit([](quill::UpperCaseMemo* memo) { memo->clear(); }) << "X" << QByteArray("X");
        // Typing is turned into upper case in the memo; the apostrophe is dropped only from the
        // prepared text.
        QTest::newRow("typed in lower case")
            << MemoEdit([](quill::UpperCaseMemo* memo) { replaceByTyping(memo, QStringLiteral("don't stop")); })
            << "DON'T STOP" << QByteArray("DONT STOP");
        // A line break is removed without a space in its place. The words stay apart here only
        // because a space was typed before Return: "AB " and "C;D" join to "AB C;D".
        QTest::newRow("typed line breaks vanish")
            << MemoEdit([](quill::UpperCaseMemo* memo) {
                   replaceByTyping(memo, QStringLiteral("ab "));
                   QTest::keyClick(memo, Qt::Key_Return);
                   type(memo, QStringLiteral("c;d"));
               })
            << "AB \r\nC;D" << QByteArray("AB C;D");
        // Pasting reaches the memo without key presses, so it needs its own upper-casing. The
        // colon, quotes, comma and apostrophe go, while brackets, question mark, hyphen and
        // exclamation mark stay.
        QTest::newRow("pasted in lower case")
            << MemoEdit([](quill::UpperCaseMemo* memo) {
                   memo->clear();
                   QGuiApplication::clipboard()->setText(QStringLiteral("say: \"hi\", (o'k)?\nnext-line!"));
                   memo->paste();
               })
            << "SAY: \"HI\", (O'K)?\r\nNEXT-LINE!" << QByteArray("SAY HI (OK)?NEXT-LINE!");
        // Committed text is a third way in, separate from both key presses and pasting.
        QTest::newRow("composed by an input method")
            << MemoEdit([](quill::UpperCaseMemo* memo) {
                   memo->clear();
                   QInputMethodEvent event;
                   event.setCommitString(QStringLiteral("\u00e9t\u00e9"));
                   QCoreApplication::sendEvent(memo, &event);
               })
            << "\u00c9T\u00c9" << QByteArray("\xc9T\xc9");
        // The memo keeps E and U+0301 as two characters. Preparation joins them into one É, byte
        // 0xC9, because Latin-1 has no combining accents.
        QTest::newRow("a decomposed accent")
            << MemoEdit([](quill::UpperCaseMemo* memo) { replaceByTyping(memo, QStringLiteral("cafe\u0301")); })
            << "CAFE\u0301" << QByteArray("CAF\xc9");
        // The memo is not empty, so no X is put in, yet nothing survives preparation. An empty
        // prepared text is therefore possible and must still convert without a message.
        QTest::newRow("only removed characters")
            << MemoEdit([](quill::UpperCaseMemo* memo) { memo->setPlainText(QStringLiteral(".,\n:'\"")); })
            << ".,\r\n:'\"" << QByteArray("");
        // The upper-case form of U+0436 is U+0416, which Latin-1 lacks, so it is prepared as a
        // question mark; à becomes À, byte 0xC0.
        QTest::newRow("beyond Latin-1")
            << MemoEdit([](quill::UpperCaseMemo* memo) { replaceByTyping(memo, QStringLiteral("\u0436\u00e0")); })
            << "\u0416\u00c0" << QByteArray("?\xc0");
    }

    void handOver()
    {
        QFETCH(MemoEdit, edit);
        QFETCH(QString, memoAfter);
        QFETCH(QByteArray, prepared);
        StartedProgram program;
        const QString path = photo(QStringLiteral("hand over.png"));
        openOnTheInputScreen(program, path);
        // The edit comes after the photo is opened and before the conversion, which takes the memo
        // as it stands at the click.
        edit(Form2->Memo1);
        Form2->Button1->click();
        QVERIFY(program.platform().messages.isEmpty());
        QCOMPARE(Form4->PreparedText, prepared);
        QCOMPARE(Form4->PhotoPath, path);
        QCOMPARE(Form2->Memo1->Text(), memoAfter);
        QVERIFY(Form4->isVisible());
        QVERIFY(!Form2->isVisible());
        // The memo keeps what was left in it when the user comes back.
        Form4->MenuItem2->trigger();
        QVERIFY(Form2->isVisible());
        QCOMPARE(Form2->Memo1->Text(), memoAfter);
    }

    void theDefaultPassagePrepares()
    {
        StartedProgram program;
        openOnTheInputScreen(program, photo(QStringLiteral("default.png")));
        Form2->Button1->click();
        const QByteArray& prepared = Form4->PreparedText;
        // Pins the length, so a change to the passage or to the set of removed characters shows up
        // here even if the phrases below still match.
        QCOMPARE(prepared.size(), 898);
        QVERIFY(prepared.startsWith("REVELATION 28 AND TO THE ANGEL OF THE CHURCH IN ILLYRIA SAY THESE"));
        QVERIFY(prepared.contains("WHO WAS DEAD AND IS LIVING"));
        // Brackets stay, and so does the semicolon that ends the passage.
        QVERIFY(prepared.contains("(BUT YOU HAVE TRUE WEALTH)"));
        QVERIFY(prepared.endsWith("OF CHRIST;"));
        // The full set that preparation removes: both halves of a line break, comma, full stop,
        // colon, apostrophe and double quote.
        for (const char removed : {'\r', '\n', ',', '.', ':', '\'', '"'})
            QVERIFY(!prepared.contains(removed));
    }

    void theResultIsTheEnginesArtShownAsIs()
    {
        StartedProgram program;
        const QString path = photo(QStringLiteral("shown.png"));
        openOnTheInputScreen(program, path);
        Form2->Button1->click();
        // The expected art comes straight from the engine with the text the screen prepared, so
        // the screen may not scale, recolour or redraw it.
        const quill::ColourTextArt expected =
            quill::renderColourText(quill::loadPicture(path), Form4->PreparedText);
        QCOMPARE(ColorTekst2::ArtBitmap, expected.ArtBitmap);
        QCOMPARE(Form4->ImageViewer1->bitmap(), expected.ArtBitmap);
        // The hidden logo is the one stamped into the result.
        QVERIFY(!Form4->ImageControl1->isVisibleTo(Form4));
        QCOMPARE(Form4->ImageControl1->geometry(), QRect(392, 288, 342, 131));
        QCOMPARE(Form4->ImageControl1->bitmap(), quill::colourTextLogo());
    }

    // A conversion after the photo's file changed reads it anew, with the memo and the path as
    // they stand.
    void convertingAgainReplacesEverything()
    {
        StartedProgram program;
        const QString first = photo(QStringLiteral("first.png"));
        openOnTheInputScreen(program, first);
        Form2->Button1->click();
        // QImage shares its pixels until one copy is written to, so this keeps the first result
        // when ArtBitmap is replaced.
        const QImage firstArt = ColorTekst2::ArtBitmap;
        Form4->MenuItem2->trigger();
        Form2->Memo1->setPlainText(QStringLiteral("AB"));
        // The path is not opened again, so a picture kept from the first conversion would give the
        // old art and fail below.
        writePicture(first, solidPicture(QSize(10, 10), 0xFF00FF00)); // the same file, changed
        Form2->Button1->click();
        QCOMPARE(Form4->PreparedText, QByteArray("AB"));
        QCOMPARE(ColorTekst2::ArtBitmap,
                 quill::renderColourText(quill::loadPicture(first), QByteArrayLiteral("AB")).ArtBitmap);
        // Without this check, a photo and text that happened to give the same art would let a
        // conversion that did nothing pass.
        QVERIFY(ColorTekst2::ArtBitmap != firstArt);
        QCOMPARE(Form4->ImageViewer1->bitmap(), ColorTekst2::ArtBitmap);
    }

    // Names that an 8-bit code page cannot hold still convert.
    void aUnicodePhotoPathConverts()
    {
        StartedProgram program;
        const QString path = photo(QStringLiteral("\u0444\u043e\u0442\u043e \u7167\u7247.png"));
        openOnTheInputScreen(program, path);
        Form2->Button1->click();
        QVERIFY(program.platform().messages.isEmpty());
        // The path must arrive whole: a trip through an 8-bit encoding would put question marks in
        // it.
        QCOMPARE(Form4->PhotoPath, path);
        QVERIFY(!ColorTekst2::ArtBitmap.isNull());
    }

    void aPhotoThatFailsLeavesTheViewerBlack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // empty: the file is removed
        QTest::newRow("removed") << "gone.png" << QByteArray();
        QTest::newRow("damaged") << "damaged.png" << QByteArray("not a picture");
    }

    void aPhotoThatFailsLeavesTheViewerBlack()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        StartedProgram program;
        // The photo starts out good, since it has to convert once to give the viewer a size to
        // keep.
        const QString path = photo(name);
        openOnTheInputScreen(program, path);
        Form2->Button1->click();
        const QSize shownBefore = Form4->ImageViewer1->bitmap().size();
        QVERIFY(!shownBefore.isEmpty());
        Form4->MenuItem2->trigger();

        // Both rows remove the file; the damaged one then writes other bytes under the same name.
        QFile::remove(path);
        if (!content.isEmpty()) {
            // The file closes at the end of this block, which flushes the bytes before the loader
            // reads them.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Asked for only after the file is spoilt, so the expected wording is the loader's own for
        // this very file.
        const QString expectedMessage = loaderMessage(path);
        QVERIFY(!expectedMessage.isEmpty());
        Form2->Button1->click();
        QCOMPARE(program.platform().messages.size(), 1);
        QCOMPARE(program.platform().messages[0].text, expectedMessage);
        QCOMPARE(program.platform().messages[0].caption, "Error");
        QVERIFY(Form4->isVisible());
        QVERIFY(!Form2->isVisible());
        // The result is dropped although the viewer still shows a black picture: the two are
        // separate, and saving depends on the result.
        QVERIFY(ColorTekst2::ArtBitmap.isNull());
        // The size comes first, because allBlack is also true of an empty picture.
        QCOMPARE(Form4->ImageViewer1->bitmap().size(), shownBefore);
        QVERIFY(allBlack(Form4->ImageViewer1->bitmap()));
        // The user goes back, and a photo that loads converts again.
        Form4->MenuItem2->trigger();
        program.platform().openAnswers = {photo(QStringLiteral("good again.png"))};
        Form2->EditButton1->click();
        Form2->Button1->click();
        QVERIFY(!ColorTekst2::ArtBitmap.isNull());
        // Still the one message of the failed conversion: the good one adds none.
        QCOMPARE(program.platform().messages.size(), 1);
    }

    // A conversion that drew nothing leaves no picture: "Save As.." says so before any dialog
    // (it used to ask for a name and then fail with "Saving bitmap failed.").
    void savingAfterAConversionThatDrewNothingIsRefused()
    {
        StartedProgram program;
        const QString path = photo(QStringLiteral("soon gone.png"));
        openOnTheInputScreen(program, path);
        // Removed after it was opened, so the button stays enabled and the failure comes only at
        // the conversion.
        QVERIFY(QFile::remove(path));
        Form2->Button1->click();
        QCOMPARE(program.platform().messages.size(), 1); // the loader's error
        QVERIFY(ColorTekst2::ArtBitmap.isNull());
        // An answer is queued although no dialog should ask for it. If one did, the save would go
        // ahead and both checks below would notice.
        program.platform().saveAnswers = {dir_.filePath(QStringLiteral("never.jpg"))};
        Form4->MenuItem3->trigger();
        QCOMPARE(program.platform().saveCalls.size(), 0);
        QCOMPARE(program.platform().messages.size(), 2);
        QCOMPARE(program.platform().messages[1].text,
                 "There is no picture to save: the last conversion found nothing to draw.");
        QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("never.jpg"))));
    }

    void savingWritesTheResultAsJpeg_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("folderRemembered");
        // When the extension has to be added, the remembered folder ends up empty; when the typed
        // name already carries it, in whatever letter case, the folder is kept.
        QTest::newRow("extension added") << "result" << "result.jpg" << false;
        QTest::newRow("own extension kept") << "result.JPG" << "result.JPG" << true;
    }

    void savingWritesTheResultAsJpeg()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, folderRemembered);
        StartedProgram program;
        openOnTheInputScreen(program, photo(QStringLiteral("to save.png")));
        Form2->Button1->click();
        // A folder apart from the photos' own, so the remembered folder cannot be mistaken for
        // another one.
        QTemporaryDir out;
        // A first name that exists is refused and remembered as this window's own folder.
        const QString taken = writePicture(out.filePath(QStringLiteral("taken.jpg")), solidPicture(QSize(2, 2), 0xFF000000));
        // Answers are taken in order: the first dialog gets the name that exists, and the dialog
        // shown again after the refusal gets the new one.
        program.platform().saveAnswers = {taken, out.filePath(typed)};
        Form4->MenuItem3->trigger();

        QCOMPARE(program.platform().saveCalls.size(), 2);
        QCOMPARE(program.platform().saveCalls[0].filter, "*.Jpg | *.Jpg");
        QCOMPARE(program.platform().saveCalls[0].initialFolder, program.platform().pictures);
        // The folder of the refused name, with a slash at its end, is where the second dialog
        // opens.
        QCOMPARE(program.platform().saveCalls[1].initialFolder, out.path() + u'/');
        QCOMPARE(program.platform().messages.size(), 1);
        QCOMPARE(program.platform().messages[0].text, "File name exists!");
        QCOMPARE(ColorTekst2::RememberedSaveFolder.isEmpty(), !folderRemembered);
        // The other result window keeps a folder of its own, which a save from this one must not
        // touch.
        QVERIFY(VeqTekst2::RememberedSaveFolder.isEmpty());

        QFile file(out.filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // These three bytes open a JPEG file, so the format is checked apart from the name.
        QVERIFY(bytes.startsWith("\xFF\xD8\xFF"));
        QImage saved;
        QVERIFY(saved.loadFromData(bytes, "JPEG"));
        // JPEG loses detail, so only the size can be compared and not the pixels.
        QCOMPARE(saved.size(), ColorTekst2::ArtBitmap.size());
    }
};

QUILL_APP_TEST_MAIN(ColourTextScreensTest)
#include "test_colour_text_screens.moc"
