// The converter with --exact against the desktop program: a JPEG larger than 1000 pixels opened
// and converted on the screens, both models, saved through their save commands, and the same
// photo through quillmark-convert --exact must give the same files byte for byte.
#include "ProgramFixture.h"

#include "ColorTekst1.h"
#include "ColorTekst2.h"
#include "EditButton.h"
#include "Fillimi.h"
#include "VeqTekst1.h"
#include "VeqTekst2.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtMath>

namespace {

// A file that is missing or cannot be opened reads as empty, so two missing files would compare
// equal. The tests below therefore check the size or line count of the desktop's files as well as
// comparing them.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A photo-like JPEG: soft colour fields with fine grain, so that no two neighbouring pixels
// agree and every reduction shows in the art.
QString writeJpegPhoto(const QString& path, QSize size)
{
    QImage photo(size, QImage::Format_RGB32);
    // A fixed start value gives the same grain on every run. The unsigned arithmetic wraps at 32
    // bits, which the generator relies on.
    quint32 seed = 12345;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, so the grain runs from -8 to 7.
            const int grain = int(seed >> 28) - 8;
            const double u = double(x) / size.width(), v = double(y) / size.height();
            // The wave stays within 7 to 247 and the grain takes it to between -1 and 254, hence
            // the clamp before the value goes into a colour channel.
            const int red = int(127 + 120 * qSin(7 * u + 3 * v)) + grain;
            const int green = int(127 + 120 * qCos(5 * v - 2 * u)) + grain;
            const int blue = int(127 + 120 * qSin(11 * u * v + 1)) + grain;
            line[x] = qRgb(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255));
        }
    }
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    // Without its photo no later comparison means anything, so a failed write ends the whole test
    // program.
    if (!writer.write(photo))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The exit code stays -1 when the converter did not start, ran out of time or crashed, so it
// cannot be taken for success.
struct Run {
    int exitCode = -1;
    QByteArray err;
};

// Waits at most two minutes. On a timeout the empty Run is returned and the QProcess destructor
// kills the process that is still running.
Run convert(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(QUILLMARK_CONVERTER), arguments);
    Run run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

class AgreementTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

    // The converter's own error output becomes the failure message, so the log shows why the run
    // failed.
    void convertOrFail(const QStringList& arguments)
    {
        const Run run = convert(arguments);
        QVERIFY2(run.exitCode == 0, run.err.constData());
    }

private slots:
    // The photos are written once and shared by all rows. Both sides are above 1000 pixels in
    // each, so either orientation has to be reduced.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        writeJpegPhoto(path("wide.jpg"), QSize(1411, 1003));
        writeJpegPhoto(path("tall.jpg"), QSize(1003, 1411));
    }

    // Runs before each data row and removes all but the two photos. A file left by the previous
    // row can then not stand in for one that this row failed to write.
    void init()
    {
        const QStringList photos{"wide.jpg", "tall.jpg"};
        for (const QString& name : QDir(dir_.path()).entryList(QDir::Files))
            if (!photos.contains(name))
                QFile::remove(path(name));
    }

    void photos_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::newRow("landscape 1411 x 1003") << "wide.jpg";
        QTest::newRow("portrait 1003 x 1411") << "tall.jpg";
    }

    // TForm3 opens the photo at its opening light, TForm6 converts it; both saves.
    void textModel_data() { photos_data(); }
    // The converter is run without --model here, so this also holds its default to the text model.
    void textModel()
    {
        QFETCH(QString, photo);
        {
            // The program lives in this block alone. ArtBitmap is compared while the program that
            // drew it still exists; the saved files outlast it and are compared afterwards.
            StartedProgram program;
            program.platform().openAnswers = {path(photo)};
            // One name for each save, without a suffix: the files are read back as desktop.jpg and
            // desktop.txt.
            program.platform().saveAnswers = {path("desktop"), path("desktop")};
            Form1->ImageControl1Click();
            Form3->EditButton1->click();
            Form3->Button1->click();
            Form6->MenuItem2->trigger();
            Form6->MenuItem4->trigger();
            QVERIFY(program.platform().messages.isEmpty());
            convertOrFail({"--exact", "-o", path("exact.png"), path(photo)});
            // PNG is lossless, so the art can be compared pixel by pixel. The conversion matters
            // because QImage treats images of different formats as unequal.
            QImage png(path("exact.png"));
            QCOMPARE(png.convertToFormat(QImage::Format_ARGB32_Premultiplied), VeqTekst2::ArtBitmap);
        }
        convertOrFail({"--exact", "-o", path("exact.jpg"), "--txt", path("exact.txt"), path(photo)});
        const QByteArray desktopText = readFile(path("desktop.txt"));
        // Guards the comparison below against two empty texts, and shows that the lines end in CR
        // LF.
        QVERIFY(desktopText.count("\r\n") > 200);
        QVERIFY(readFile(path("desktop.jpg")).size() > 10000);
        QVERIFY(readFile(path("exact.txt")) == desktopText);
        QVERIFY(readFile(path("exact.jpg")) == readFile(path("desktop.jpg")));

        // The photo is one that the fast reduced decode draws differently, or this proves nothing.
        convertOrFail({"--txt", path("fast.txt"), path(photo)});
        QVERIFY(readFile(path("fast.txt")) != desktopText);
    }

    // TForm2 hands the default passage and the photo to TForm4, which converts it; its save.
    void colourModel_data() { photos_data(); }
    // This model has no text file, so there is one save and one answer for it.
    void colourModel()
    {
        QFETCH(QString, photo);
        {
            StartedProgram program;
            program.platform().openAnswers = {path(photo)};
            program.platform().saveAnswers = {path("desktop")};
            Form1->ImageControl2Click();
            Form2->EditButton1->click();
            Form2->Button1->click();
            Form4->MenuItem3->trigger();
            QVERIFY(program.platform().messages.isEmpty());
            convertOrFail({"--model", "colour", "--exact", "-o", path("exact.png"), path(photo)});
            QImage png(path("exact.png"));
            QCOMPARE(png.convertToFormat(QImage::Format_ARGB32_Premultiplied), ColorTekst2::ArtBitmap);
        }
        convertOrFail({"--model", "colour", "--exact", "-o", path("exact.jpg"), path(photo)});
        // A missing desktop file would read as empty, so its size is checked before the two are
        // compared.
        QVERIFY(readFile(path("desktop.jpg")).size() > 10000);
        QVERIFY(readFile(path("exact.jpg")) == readFile(path("desktop.jpg")));

        // The counterpart of the fast text run above, with PNG output so that decoded pixels are
        // compared. exact.png is still there from the block above.
        convertOrFail({"--model", "colour", "-o", path("fast.png"), path(photo)});
        QVERIFY(QImage(path("fast.png")) != QImage(path("exact.png")));
    }
};

QUILL_APP_TEST_MAIN(AgreementTest)
#include "test_agreement.moc"
