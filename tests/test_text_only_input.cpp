// The text-only input screen: its empty state, the light on every move of the track bar, the
// previews, and the hand-over to the result window.
#include "ProgramFixture.h"

#include "EditButton.h"
#include "LightTables.h"
#include "Fillimi.h"
#include "PictureBox.h"
#include "TrackBar.h"
#include "VeqTekst1.h"
#include "VeqTekst2.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

// Drives Form3 from an opened picture to the converted text. openPhoto() goes through the scripted
// dialog, while theLightPass puts its picture straight into SourceBitmap; from there a track value
// becomes a whole offset, which is added to the colours and shows in the lit bitmap, the previews
// and the percent label. The forms, LightOffset and ArtText are global, so each test builds its
// own StartedProgram before reading them. Tests that ask for isVisible() or press keys first leave
// the start screen through ImageControl1Click(), because a child of a hidden form never counts as
// visible.
class TextOnlyInputTest : public QObject {
    Q_OBJECT

private:
    // Shared by all tests of the class. Several of them write photo.png, each replacing the file
    // of the one before.
    QTemporaryDir dir_;

    void openPhoto(StartedProgram& program, const QImage& picture, const QString& name = QStringLiteral("photo.png"))
    {
        // The answer has to be queued before the click, since the dialog asks for it during the
        // click. It is added at the end, so a test can open several photos in turn.
        program.platform().openAnswers += writePicture(dir_.filePath(name), picture);
        Form3->EditButton1->click();
        QVERIFY(program.platform().messages.isEmpty());
    }

private slots:
    // Every channel reads in full at the box's width of 129: its caption's ink in the box is as
    // wide as that of the same caption drawn on its own.
    void everyChannelIsReadableInTheBox()
    {
        StartedProgram program;
        QCOMPARE(Form3->ComboBox1->geometry(), QRect(8, 32, 129, 22));
        // Counts the dark pixels in each column of the range and then drops the blank columns at
        // both ends. Gaps between letters stay, so the length of the list is the width of the ink:
        // counts of 0, 3, 0, 2, 0 become 3, 0, 2, which is a width of 3.
        auto inkColumns = [](const QImage& image, int from, int to) {
            QList<int> columns;
            for (int x = from; x < to; ++x) {
                int ink = 0;
                for (int y = 0; y < image.height(); ++y)
                    ink += qGray(image.pixel(x, y)) < 128;
                columns += ink;
            }
            while (!columns.isEmpty() && columns.first() == 0)
                columns.removeFirst();
            while (!columns.isEmpty() && columns.last() == 0)
                columns.removeLast();
            return columns;
        };
        for (int item = 0; item < 3; ++item) {
            Form3->ComboBox1->setCurrentIndex(item);
            const QString caption = Form3->ComboBox1->currentText();
            const QImage box = Form3->ComboBox1->grab().toImage();
            // At 400 pixels this is far wider than the box, so the caption cannot be cut off here
            // and gives the full width to compare with.
            QImage alone(400, box.height(), QImage::Format_RGB32);
            alone.fill(Qt::white);
            QPainter painter(&alone);
            painter.setFont(Form3->ComboBox1->font());
            painter.setPen(Qt::black);
            painter.drawText(QRect(10, 0, 380, box.height()), Qt::AlignVCenter | Qt::AlignLeft, caption);
            painter.end();
            // From the first column with ink to the last: the box's own background shades the
            // edges of the glyphs a little differently, so one column either way is the same.
            const qsizetype whole = inkColumns(alone, 0, alone.width()).size();
            // Of the box's 129 columns only 3 to 112 are read, so that its border and its arrow
            // are not counted as ink. A caption cut off in the box would come out narrower than
            // the one drawn alone.
            const qsizetype shown = inkColumns(box, 3, box.width() - 16).size();
            QVERIFY2(qAbs(shown - whole) <= 1,
                     qPrintable(QStringLiteral("%1: %2 columns of ink in the box, %3 on its own").arg(caption).arg(shown).arg(whole)));
        }
    }

    void theEmptyState()
    {
        StartedProgram program;
        QVERIFY(!Form3->Button1->isEnabled());
        QVERIFY(!Form3->TrackBar1->isEnabled());
        // isHidden() is asked instead of a negated isVisible(): Form3 is not shown yet, so
        // isVisible() would be false even for a box that was never hidden itself.
        QVERIFY(Form3->GroupBox1->isHidden());
        QVERIFY(Form3->GroupBox2->isHidden());
        QVERIFY(Form3->Image1->shownBitmap().isNull());
        QVERIFY(Form3->Image2->shownBitmap().isNull());
        QCOMPARE(Form3->TrackBar1->Value(), 0.0);
        QCOMPARE(Form3->Label2->text(), "0%");
        QCOMPARE(VeqTekst1::LightOffset, 0);
        QVERIFY(Form3->SourceBitmap.isNull() && Form3->LitBitmap().isNull());
        QCOMPARE(Form3->ComboBox1->count(), 3);
        QCOMPARE(Form3->ComboBox1->itemText(0), "From Red Color");
        QCOMPARE(Form3->ComboBox1->itemText(1), "From Blue Color");
        QCOMPARE(Form3->ComboBox1->itemText(2), "From Green Color");
        QCOMPARE(Form3->ComboBox1->currentIndex(), 0);
        QCOMPARE(Form3->GroupBox1->title(), "Oroginal Image");
        QCOMPARE(Form3->GroupBox2->title(), "Image with Light");
        QCOMPARE(Form3->Label1->text(), "Add Light to the Image:");
        QCOMPARE(Form3->Button1->text(), "Quillmark...");
    }

    void aPhotoEnablesTheScreen()
    {
        StartedProgram program;
        Form1->ImageControl1Click();
        openPhoto(program, solidPicture(QSize(600, 400), 0xFF404040));
        QVERIFY(Form3->Button1->isEnabled());
        QVERIFY(Form3->TrackBar1->isEnabled());
        QVERIFY(Form3->GroupBox1->isVisible());
        QVERIFY(Form3->GroupBox2->isVisible());
        QCOMPARE(Form3->TrackBar1->Value(), 50.0);
        QCOMPARE(Form3->Label2->text(), "50%");
        // The light of 50 is 0x32, and 0x40 plus 0x32 is 0x72.
        QCOMPARE(Form3->LitBitmap().pixel(0, 0), 0xFF727272u);
        // Both previews hold a picture of the preview's size, not the photo.
        QCOMPARE(Form3->Image2->shownBitmap().size(), QSize(377, 251));
        // The photo is fitted to a width of 377 with its proportions kept: 400 times 377 divided
        // by 600 is 251.3, cut to 251.
        QCOMPARE(Form3->Image1->shownBitmap().size(), QSize(377, 251));
        // Image2 holds the photo as opened and Image1 the lit copy. The picture has a single
        // colour, so scaling it down leaves the pixel values exact.
        QCOMPARE(Form3->Image2->shownBitmap().pixel(100, 100), 0xFF404040u);
        QCOMPARE(Form3->Image1->shownBitmap().pixel(100, 100), 0xFF727272u);
    }

    void theLightPass_data()
    {
        QTest::addColumn<quint32>("source"); // premultiplied ARGB
        QTest::addColumn<int>("offset");
        QTest::addColumn<quint32>("lit");
        for (const light_tables::LitPixel& row : light_tables::kLitPixels)
            QTest::newRow(row.name) << row.source << row.offset << row.lit;
    }

    void theLightPass()
    {
        QFETCH(quint32, source);
        QFETCH(int, offset);
        QFETCH(quint32, lit);
        StartedProgram program;
        // Set directly, so that the premultiplied value from the table reaches the light pass
        // without a trip through a file.
        Form3->SourceBitmap = solidPicture(QSize(5, 3), source);
        // The track starts at 0. For offset 0 it therefore goes to 1 and back; setting 0 straight
        // away would change nothing and the new picture would not be lit.
        Form3->TrackBar1->SetValue(offset == 0 ? 1 : 0); // make the next setting a change
        Form3->TrackBar1->SetValue(offset);
        QCOMPARE(VeqTekst1::LightOffset, offset);
        QCOMPARE(Form3->LitBitmap().size(), QSize(5, 3));
        // Reads all 15 pixels, so a pass that missed the end of a row or the last row would be
        // caught.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                QCOMPARE(Form3->LitBitmap().pixel(x, y), lit);
        QCOMPARE(Form3->SourceBitmap.pixel(0, 0), source);
    }

    void theTrackValueIsCutToAWholeOffset_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("label");
        // The test expects Value() to return exactly what was set, so only the entries marked as
        // lying on the track are used. In the label only %1 is replaced and the last percent sign
        // stays: offset 12 gives 12%.
        for (const light_tables::TrackValue& row : light_tables::kTrackValues)
            if (row.onTheTrack)
                QTest::newRow(row.name) << row.value << row.offset << QStringLiteral("%1%").arg(row.offset);
    }

    void theTrackValueIsCutToAWholeOffset()
    {
        QFETCH(double, value);
        QFETCH(int, offset);
        QFETCH(QString, label);
        StartedProgram program;
        openPhoto(program, solidPicture(QSize(4, 4), 0xFF000000));
        Form3->TrackBar1->SetValue(value);
        QCOMPARE(Form3->TrackBar1->Value(), value);
        QCOMPARE(VeqTekst1::LightOffset, offset);
        QCOMPARE(Form3->Label2->text(), label);
        // On a black photo the lit colour is the offset itself. Multiplying by 0x010101 copies it
        // into all three colour bytes: 50 is 0x32 and gives 0xFF323232.
        QCOMPARE(Form3->LitBitmap().pixel(0, 0), 0xFF000000u | quint32(offset) * 0x010101u);
    }

    // Each move lights the photo as it was opened, never the lit one again; the right preview is
    // the left one lit.
    void lightNeverBuildsUp()
    {
        StartedProgram program;
        openPhoto(program, solidPicture(QSize(64, 48), 0xFF102030));
        // Goes up and down so that light left over from an earlier move would show: after 80, the
        // value 12.5 must add 12 and not 92.
        for (double value : {80.0, 12.5, 99.0, 50.0}) {
            Form3->TrackBar1->SetValue(value);
            const quint32 offset = quint32(value);
            // Each channel is lit separately and then shifted into place. The largest sum is 0x30
            // plus 99, which is 147, so no channel carries into its neighbour. For 12.5 the offset
            // is 12 and the colour 0xFF1C2C3C.
            const quint32 lit = 0xFF000000u | (0x10 + offset) << 16 | (0x20 + offset) << 8 | (0x30 + offset);
            QCOMPARE(Form3->Image1->shownBitmap().pixel(10, 10), lit);
            QCOMPARE(Form3->Image2->shownBitmap().pixel(10, 10), 0xFF102030u);
        }
        QCOMPARE(Form3->LitBitmap().pixel(10, 10), 0xFF425262u);
        QCOMPARE(Form3->SourceBitmap.pixel(10, 10), 0xFF102030u);
    }

    void openingSetsTheLightBackTo50_data()
    {
        QTest::addColumn<double>("before");
        QTest::newRow("track at 80") << 80.0;
        QTest::newRow("track already at 50") << 50.0;
    }

    // Also when the track already stands at 50 and so does not change: the light is applied anew.
    void openingSetsTheLightBackTo50()
    {
        QFETCH(double, before);
        StartedProgram program;
        openPhoto(program, solidPicture(QSize(8, 8), 0xFF000000), QStringLiteral("first.png"));
        Form3->TrackBar1->SetValue(before);
        // Differs from the first photo in size and colour, so a lit picture left over from that
        // one would fail the checks. 0x0A plus 0x32 gives the expected 0x3C.
        openPhoto(program, solidPicture(QSize(9, 7), 0xFF0A0A0A), QStringLiteral("second.png"));
        QCOMPARE(Form3->TrackBar1->Value(), 50.0);
        QCOMPARE(Form3->Label2->text(), "50%");
        QCOMPARE(VeqTekst1::LightOffset, 50);
        QCOMPARE(Form3->LitBitmap().size(), QSize(9, 7));
        QCOMPARE(Form3->LitBitmap().pixel(3, 3), 0xFF3C3C3Cu);
    }

    void withoutAPhotoTheTrackStillSetsTheLabel()
    {
        StartedProgram program;
        Form3->TrackBar1->SetValue(42);
        QCOMPARE(Form3->Label2->text(), "42%");
        // With no photo the lit bitmap may be null or merely empty; either counts as nothing lit.
        QVERIFY(Form3->LitBitmap().isNull() || Form3->LitBitmap().size().isEmpty());
        QVERIFY(Form3->Image1->shownBitmap().isNull());
    }

    void enterStartsTheConversionOnlyWithAPhoto()
    {
        StartedProgram program;
        Form1->ImageControl1Click();
        // The key goes to the form and not to the button. Without a photo the button is disabled,
        // so the press must neither leave this screen nor show the result window.
        QTest::keyClick(Form3, Qt::Key_Return);
        QVERIFY(Form3->isVisible());
        QVERIFY(Form6->isHidden());
        openPhoto(program, solidPicture(QSize(20, 10), 0xFF808080));
        QTest::keyClick(Form3, Qt::Key_Return);
        QVERIFY(Form3->isHidden());
        QVERIFY(Form6->isVisible());
        QVERIFY(!VeqTekst2::ArtText.isEmpty());
    }

    void theConversionReadsTheLightAndTheChannelAtTheClick()
    {
        StartedProgram program;
        Form1->ImageControl1Click();
        openPhoto(program, solidPicture(QSize(20, 10), 0xFFFF0000)); // pure red
        // Opening a photo sets the light to 50, which would lift the blue channel from 0 to 50 and
        // pick another character.
        Form3->TrackBar1->SetValue(0);
        Form3->ComboBox1->setCurrentIndex(1); // blue: 0, the darkest character
        Form3->Button1->click();
        QVERIFY(VeqTekst2::ArtText.startsWith("@@@@"));
        // Leads back to Form3, which has to keep the channel and the light, so the second
        // conversion differs from the first in the channel alone.
        Form6->MenuItem1->trigger();
        QCOMPARE(Form3->ComboBox1->currentIndex(), 1);
        QCOMPARE(Form3->TrackBar1->Value(), 0.0);
        Form3->ComboBox1->setCurrentIndex(0); // red: 255, a space
        Form3->Button1->click();
        QVERIFY(VeqTekst2::ArtText.startsWith("    "));
    }
};

QUILL_APP_TEST_MAIN(TextOnlyInputTest)
#include "test_text_only_input.moc"
