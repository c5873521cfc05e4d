// The converter's photos before a run (folders, batch names, standard input) and the progress it
// reports. The batch itself (Batch.cpp) runs end to end in test_converter and
// test_resumable_batches.
#include "PhotoList.h"
#include "Progress.h"
#include "StandardInputPhoto.h"

#include "Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <unistd.h>

using namespace quill;

namespace {

// Everything a progress report wrote, from its start to its summary.
template <typename Report>
QByteArray progressOutput(bool terminal, int total, Report&& report)
{
    std::FILE* stream = std::tmpfile();
    {
        Progress progress(stream, terminal, total);
        report(progress);
        progress.finish();
    }
    std::fflush(stream);
    std::rewind(stream);
    QByteArray output;
    char buffer[4096];
    for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, stream)) > 0;)
        output.append(buffer, qsizetype(read));
    std::fclose(stream);
    return output;
}

// A stream that holds `bytes` and then ends, as standard input piped from a file does.
std::FILE* streamOf(const QByteArray& bytes)
{
    int ends[2];
    if (::pipe(ends) != 0 || ::write(ends[1], bytes.constData(), size_t(bytes.size())) != bytes.size())
        return nullptr;
    ::close(ends[1]);
    return ::fdopen(ends[0], "r");
}

void touch(const QString& path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

} // namespace

class PhotosAndProgressTest : public QObject {
    Q_OBJECT

private slots:
    void namesOutputs_data()
    {
        QTest::addColumn<QStringList>("photos");
        QTest::addColumn<QStringList>("bases");
        QTest::addColumn<int>("notes");
        QTest::newRow("distinct names") << QStringList{"in/a.jpg", "in/b.png"} << QStringList{"out/a", "out/b"} << 0;
        QTest::newRow("same name, two types") << QStringList{"a.jpg", "a.png"} << QStringList{"out/a", "out/a-2"} << 1;
        QTest::newRow("three of one name") << QStringList{"a.jpg", "a.png", "a.bmp"}
                                           << QStringList{"out/a", "out/a-2", "out/a-3"} << 2;
        QTest::newRow("renaming skips a photo's own name")
            << QStringList{"x/a.jpg", "y/a.jpg", "a-2.png"} << QStringList{"out/a", "out/a-3", "out/a-2"} << 1;
        QTest::newRow("letter case") << QStringList{"A.jpg", "a.png"} << QStringList{"out/A", "out/a-2"} << 1;
        QTest::newRow("only the last extension goes") << QStringList{"photo.tar.jpg"} << QStringList{"out/photo.tar"} << 0;
        QTest::newRow("a name of only an extension") << QStringList{"in/.jpg"} << QStringList{"out/photo"} << 0;
    }

    void namesOutputs()
    {
        QFETCH(QStringList, photos);
        const BatchNaming naming = nameOutputs(photos, QStringLiteral("out"));
        QStringList bases;
        for (const BatchItem& item : naming.items)
            bases += item.outputBase;
        QTEST(bases, "bases");
        QTEST(int(naming.notes.size()), "notes");
        for (size_t i = 0; i < naming.items.size(); ++i)
            QCOMPARE(naming.items[i].photo, photos[qsizetype(i)]);
    }

    void noteNamesBothPhotosAndTheNewName()
    {
        const BatchNaming naming = nameOutputs({"in/a.jpg", "in/a.png"}, QStringLiteral("out"));
        QCOMPARE(naming.notes, QStringList{"in/a.jpg and in/a.png would both write out/a.*; in/a.png writes out/a-2.* instead"});
    }

    void outputPaths()
    {
        QCOMPARE(outputPath("out/a", OutputKind::Jpeg), QStringLiteral("out/a.jpg"));
        QCOMPARE(outputPath("out/a", OutputKind::Png), QStringLiteral("out/a.png"));
        QCOMPARE(outputPath("out/a", OutputKind::Text), QStringLiteral("out/a.txt"));
        QCOMPARE(outputPath("out/a", OutputKind::Html), QStringLiteral("out/a.html"));
        QCOMPARE(outputPath("out/a", OutputKind::Svg), QStringLiteral("out/a.svg"));
        QCOMPARE(outputPath("out/a", OutputKind::Pdf), QStringLiteral("out/a.pdf"));
    }

    void folderGivesItsPhotosSortedOnce()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir folder(dir.path());
        for (const char* name : {"b.JPG", "a.png", "notes.txt", ".hidden.jpg", "c.wmp"})
            touch(folder.filePath(QString::fromLatin1(name)));
        QVERIFY(folder.mkdir("sub"));
        touch(folder.filePath("sub/d.jpg"));

        const PhotoList list = collectPhotos({dir.path(), folder.filePath("a.png"), "missing.jpg"});
        QCOMPARE(list.error, QString());
        QCOMPARE(list.folders, QStringList{dir.path()});
        QCOMPARE(list.photos, (QStringList{folder.filePath("a.png"), folder.filePath("b.JPG"), folder.filePath("c.wmp"),
                                           "missing.jpg"}));
    }

    void progressLinesWithoutATerminal()
    {
        const QByteArray output = progressOutput(false, 3, [](Progress& progress) {
            progress.line(QStringLiteral("a note"));
            progress.converted(QStringLiteral("a.png"), {"out/a.png", "out/a.txt"});
            progress.failed(QStringLiteral("Loading bitmap failed (b.jpg)."));
            progress.converted(QStringLiteral("c.png"), {"out/c.png"});
        });
        QCOMPARE(output, QByteArray("a note\n"
                                    "[1/3] a.png -> out/a.png, out/a.txt\n"
                                    "quillmark-convert: [2/3] Loading bitmap failed (b.jpg).\n"
                                    "[3/3] c.png -> out/c.png\n"
                                    "quillmark-convert: 2 of 3 photos converted; 1 failed.\n"));
    }

    void progressBarOnATerminal()
    {
        const QByteArray output = progressOutput(true, 2, [](Progress& progress) {
            progress.converted(QStringLiteral("a.png"), {"out/a.png"});
            progress.failed(QStringLiteral("Loading bitmap failed (b.jpg)."));
        });
        const QByteArray clear = "\r\x1b[2K";
        const QByteArray half = "[" + QByteArray(15, '#') + QByteArray(15, '-') + "] 1/2 a.png";
        const QByteArray full = "[" + QByteArray(30, '#') + "] 2/2 (1 failed) a.png";
        // The bar is redrawn in place; the failure and the summary get lines of their own.
        QCOMPARE(output, clear + "[" + QByteArray(30, '-') + "] 0/2" + clear + half + clear
                             + "quillmark-convert: [2/2] Loading bitmap failed (b.jpg).\n" + clear + full + clear
                             + "quillmark-convert: 1 of 2 photos converted; 1 failed.\n");
    }

    void folderWithoutPhotosIsAnError()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        touch(QDir(dir.path()).filePath("notes.txt"));
        const PhotoList list = collectPhotos({dir.path()});
        QCOMPARE(list.error, QStringLiteral("the folder \"%1\" holds no photos").arg(dir.path()));
    }

    // Standard input is copied up to the limit and refused beyond it; the copy is private.
    void standardInputUpToItsLimit()
    {
        const QByteArray photo = QByteArray("\x89PNG\r\n\x1A\n") + QByteArray(56, 'x'); // 64 bytes
        std::FILE* stream = streamOf(photo);
        QVERIFY(stream != nullptr);
        QString copy;
        {
            const quill::StandardInputPhoto input(stream, 64);
            copy = input.path();
            QVERIFY2(copy.endsWith("/stdin.png"), qPrintable(copy));
            QFile file(copy);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), photo);
            QCOMPARE(QFileInfo(QFileInfo(copy).path()).permissions() & (QFile::ReadGroup | QFile::ReadOther
                                                                         | QFile::ExeGroup | QFile::ExeOther),
                     QFile::Permissions());
        }
        std::fclose(stream);
        QVERIFY(!QFile::exists(copy));

        stream = streamOf(photo + "y");
        QVERIFY(stream != nullptr);
        try {
            const quill::StandardInputPhoto input(stream, 64);
            QFAIL("65 bytes were taken under a limit of 64");
        } catch (const quill::Error& error) {
            QCOMPARE(error.message(), QStringLiteral("standard input holds more than 64 bytes, more than a photo may take"));
        }
        std::fclose(stream);
    }
};

QTEST_GUILESS_MAIN(PhotosAndProgressTest)
#include "test_photos_and_progress.moc"
