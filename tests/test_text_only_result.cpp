// The text-only result window: the rendering's picture and text, the viewer cleared first, both
// saves and the files they write, and the text save after a conversion that drew nothing.
#include "ProgramFixture.h"

#include "CharacterRamp.h"
#include "EditButton.h"
#include "Fillimi.h"
#include "ImageViewer.h"
#include "PictureCodec.h"
#include "TrackBar.h"
#include "VeqTekst1.h"
#include "VeqTekst2.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

// Reads the raw bytes without the Text flag, so line ends come back exactly as they are on disk. A
// file that cannot be opened gives an empty array, just like an empty file.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Tests send a photo through convert() and read the outcome from ArtText and ArtBitmap and from
// the viewer and memo of Form6. In the small photos one pixel becomes one character, so whole rows
// can be written out as expected text. On Form6, MenuItem1 goes back to the input screen,
// MenuItem2 saves the picture and MenuItem4 the text. Dialog answers are used up in order and must
// be queued before the action that asks for them.
class TextOnlyResultTest : public QObject {
    Q_OBJECT

private:
    // Holds the photos to be opened. The tests that save write into a temporary folder of their
    // own, so the two never mix.
    QTemporaryDir dir_;

    // Opens a photo on TForm3 at light 0 and converts it with the given channel.
    void convert(StartedProgram& program, const QImage& photo, int channel, const QString& name = QStringLiteral("photo.png"))
    {
        program.platform().openAnswers += writePicture(dir_.filePath(name), photo);
        Form1->ImageControl1Click();
        Form3->EditButton1->click();
        // Has to follow the opening, which sets the light to 50. At 0 the channel values reach the
        // conversion unchanged.
        Form3->TrackBar1->SetValue(0);
        Form3->ComboBox1->setCurrentIndex(channel);
        Form3->Button1->click();
    }

    // A photo whose left half is opaque pure red and right half opaque pure green.
    static QImage redAndGreen()
    {
        QImage photo = solidPicture(QSize(20, 8), 0xFFFF0000);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 10; x < 20; ++x)
                photo.setPixel(x, y, 0xFF00FF00);
        return photo;
    }

private slots:
    void theChannelReachesTheResult_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QByteArray>("row");
        // A channel value of 255 becomes a space and 0 becomes @. Blue is 0 in both halves of the
        // photo, so its row is 20 times @, while red and green each leave one half blank.
        const QByteArray space(10, ' '), darkest(10, '@');
        QTest::newRow("From Red Color") << 0 << space + darkest;
        QTest::newRow("From Blue Color") << 1 << darkest + darkest;
        QTest::newRow("From Green Color") << 2 << darkest + space;
    }

    void theChannelReachesTheResult()
    {
        QFETCH(int, channel);
        QFETCH(QByteArray, row);
        StartedProgram program;
        convert(program, redAndGreen(), channel);
        QVERIFY(program.platform().messages.isEmpty());
        QByteArray expected;
        for (int i = 0; i < 8; ++i)
            expected += row + "\r\n";
        QCOMPARE(VeqTekst2::ArtText, expected);
        // The memo's text separates lines with a plain line feed, so the pairs of carriage return
        // and line feed are reduced before comparing.
        QCOMPARE(Form6->Memo1->toPlainText(), QString::fromLatin1(expected).replace("\r\n", "\n"));
        QVERIFY(Form6->Memo1->isHidden());
        QVERIFY(Form6->isVisible());
        // The viewer shows the picture, pixel for pixel.
        QVERIFY(!VeqTekst2::ArtBitmap.isNull());
        // QImage's == treats images of different formats as unequal, so both sides are brought to
        // the same format first.
        QCOMPARE(Form6->ImageViewer1->bitmap().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 VeqTekst2::ArtBitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        QCOMPARE(Form6->ImageViewer1->BitmapScale(), 1.0);
    }

    void theLightReachesTheResult()
    {
        StartedProgram program;
        convert(program, solidPicture(QSize(6, 2), 0xFF000000), 0);
        QCOMPARE(VeqTekst2::ArtText, QByteArray("@@@@@@\r\n@@@@@@\r\n"));
        Form6->MenuItem1->trigger();
        Form3->TrackBar1->SetValue(100);
        Form3->Button1->click();
        // Every channel of the black photo is 0, so at light 100 the value looked up is 100.
        // Asking the ramp itself keeps the test valid if its characters change.
        const char character = quill::CharacterRamp(100);
        QCOMPARE(VeqTekst2::ArtText, QByteArray(6, character) + "\r\n" + QByteArray(6, character) + "\r\n");
        QCOMPARE(Form6->Memo1->toPlainText(), QString(6, QChar(character)) + "\n" + QString(6, QChar(character)) + "\n");
    }

    // A photo with no pixels (as left by a failed first opening before the path field named only
    // photos the screen holds) has nothing to draw: the
    // viewer is cleared to black at its size, the memo keeps the last text, and the text save
    // refuses to write that old text under the new result.
    void aConversionThatDrawsNothing()
    {
        StartedProgram program;
        convert(program, redAndGreen(), 0);
        // Kept from a conversion that did draw, as the measure for what the empty one must clear
        // and what it must leave alone.
        const QSize previous = Form6->ImageViewer1->bitmap().size();
        const QString previousText = Form6->Memo1->toPlainText();
        Form6->MenuItem1->trigger();

        program.platform().openAnswers += dir_.filePath(QStringLiteral("missing.png"));
        Form3->EditButton1->click();
        // Drops what the failed opening reported, so that the counts below start from zero.
        program.platform().messages.clear();
        Form3->SourceBitmap = QImage(); // as after a first opening that failed
        // Moving the track makes the screen light its picture again, now from the empty source, so
        // that nothing of the earlier photo is left to convert.
        Form3->TrackBar1->SetValue(10);
        Form3->Button1->click();

        QVERIFY(program.platform().messages.isEmpty());
        QVERIFY(VeqTekst2::ArtText.isEmpty());
        QVERIFY(VeqTekst2::ArtBitmap.isNull());
        QCOMPARE(Form6->ImageViewer1->bitmap().size(), previous);
        QCOMPARE(Form6->ImageViewer1->bitmap().pixel(0, 0), 0xFF000000u);
        // The opposite corner to the check before it, so a viewer cleared only in part would be
        // noticed.
        QCOMPARE(Form6->ImageViewer1->bitmap().pixel(previous.width() - 1, previous.height() - 1), 0xFF000000u);
        QCOMPARE(Form6->Memo1->toPlainText(), previousText);

        Form6->MenuItem4->trigger();
        QCOMPARE(program.platform().saveCalls.size(), 0);
        QCOMPARE(program.platform().messages.size(), 1);
        QCOMPARE(program.platform().messages[0].text,
                 "There is no text to save: the last conversion found nothing to draw.");

        // The picture save has no picture either, and refuses the same way, before the dialog.
        Form6->MenuItem2->trigger();
        QCOMPARE(program.platform().saveCalls.size(), 0);
        // The recorded messages add up, so the refusal of the picture save is the second entry, at
        // index 1.
        QCOMPARE(program.platform().messages.size(), 2);
        QCOMPARE(program.platform().messages[1].text,
                 "There is no picture to save: the last conversion found nothing to draw.");
        QCOMPARE(program.platform().messages[1].caption, program.platform().messages[0].caption);
    }

    // A new result opens at scale 1 and at its top-left corner, whatever the user did with the last.
    void aNewResultStartsAtScale1()
    {
        StartedProgram program;
        convert(program, solidPicture(QSize(300, 200), 0xFF808080), 0);
        // Enlarges the picture so that there is something to scroll; a scroll bar limits
        // setValue() to its range, which at scale 1 may be too short.
        Form6->ImageViewer1->setBitmapScale(10);
        Form6->ImageViewer1->horizontalScrollBar()->setValue(3000);
        Form6->ImageViewer1->verticalScrollBar()->setValue(2000);
        Form6->MenuItem1->trigger();
        // Photo, light and channel are the same as before, so the new picture has the same size.
        // The reset must therefore come from showing a result, not from a change of size.
        Form3->Button1->click();
        QCOMPARE(Form6->ImageViewer1->BitmapScale(), 1.0);
        QCOMPARE(Form6->ImageViewer1->horizontalScrollBar()->value(), 0);
        QCOMPARE(Form6->ImageViewer1->verticalScrollBar()->value(), 0);
    }

    void bothSavesWriteTheResult()
    {
        StartedProgram program;
        convert(program, redAndGreen(), 2);
        QTemporaryDir out;
        // Both answers lack an extension. Each save adds its own, so the same name gives art.jpg
        // and art.txt.
        program.platform().saveAnswers = {out.filePath(QStringLiteral("art")), out.filePath(QStringLiteral("art"))};
        Form6->MenuItem2->trigger();
        Form6->MenuItem4->trigger();
        QVERIFY(program.platform().messages.isEmpty());
        QCOMPARE(program.platform().saveCalls[0].filter, "*.Jpg | *.Jpg");
        QCOMPARE(program.platform().saveCalls[1].filter, "*.Txt | *.txt");

        const QByteArray text = readFile(out.filePath(QStringLiteral("art.txt")));
        QCOMPARE(text, VeqTekst2::ArtText);
        QCOMPARE(text.count("\r\n"), 8);
        QVERIFY(text.endsWith("\r\n"));
        // These three bytes are the UTF-8 byte order mark, which the text file must not begin
        // with.
        QVERIFY(!text.startsWith("\xEF\xBB\xBF"));

        QImageReader reader(out.filePath(QStringLiteral("art.jpg")));
        reader.setAutoDetectImageFormat(true);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage saved = reader.read().convertToFormat(QImage::Format_RGB32);
        const QImage art = VeqTekst2::ArtBitmap.convertToFormat(QImage::Format_RGB32);
        QCOMPARE(saved.size(), art.size());
        qint64 difference = 0;
        for (int y = 0; y < art.height(); ++y)
            for (int x = 0; x < art.width(); ++x)
                difference += qAbs(qGray(saved.pixel(x, y)) - qGray(art.pixel(x, y)));
        // JPEG is lossy, so the decoded pixels cannot be compared one by one. The sum of the grey
        // differences has to stay below 4 levels per pixel on average; a picture of 100 by 100 may
        // differ by less than 40000 in total.
        QVERIFY2(difference < qint64(art.width()) * art.height() * 4, qPrintable(QString::number(difference)));
        // The file must hold exactly the bytes the encoder returns for this bitmap, with nothing
        // added or re-encoded on the way.
        QCOMPARE(readFile(out.filePath(QStringLiteral("art.jpg"))), quill::encodeJpeg(VeqTekst2::ArtBitmap));
    }

    void theTwoSavesShareTheRememberedFolder()
    {
        StartedProgram program;
        convert(program, redAndGreen(), 0);
        QTemporaryDir out;
        const QString folder = out.path() + u'/';
        // An empty file is enough to occupy the name that the first answer leads to once the
        // extension is added.
        QFile taken(folder + QStringLiteral("taken.jpg"));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        // The picture save uses up two answers, the taken name and the cancel after the dialog
        // returns; the third cancels the text save.
        program.platform().saveAnswers = {folder + QStringLiteral("taken"), std::nullopt, std::nullopt};
        Form6->MenuItem2->trigger(); // refused, then cancelled
        Form6->MenuItem4->trigger(); // starts where the picture save was refused
        QCOMPARE(program.platform().saveCalls.size(), 3);
        QCOMPARE(program.platform().saveCalls[0].initialFolder, program.platform().pictures);
        // The folder is remembered although its file name was refused and nothing was saved.
        QCOMPARE(program.platform().saveCalls[1].initialFolder, folder);
        QCOMPARE(program.platform().saveCalls[2].initialFolder, folder);
        QCOMPARE(VeqTekst2::RememberedSaveFolder, folder);
    }

    void convertingAgainReplacesPictureAndText()
    {
        StartedProgram program;
        convert(program, redAndGreen(), 0);
        // QImage shares its pixels implicitly, so this copy keeps the first picture after
        // ArtBitmap is replaced.
        const QImage first = VeqTekst2::ArtBitmap;
        // Closing the window, instead of using its menu item, must also leave Form3 ready for
        // another conversion.
        Form6->close();
        Form3->ComboBox1->setCurrentIndex(2);
        Form3->Button1->click();
        QVERIFY(VeqTekst2::ArtText.startsWith("@@@@@@@@@@          "));
        QVERIFY(VeqTekst2::ArtBitmap != first);
        // Only the viewer's image is converted here, so the check also requires ArtBitmap itself
        // to be in the premultiplied format.
        QCOMPARE(Form6->ImageViewer1->bitmap().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 VeqTekst2::ArtBitmap);
        // 21 characters are the first row of 20 and its line feed.
        QCOMPARE(Form6->Memo1->toPlainText().left(21), "@@@@@@@@@@          \n");
    }
};

QUILL_APP_TEST_MAIN(TextOnlyResultTest)
#include "test_text_only_result.moc"
