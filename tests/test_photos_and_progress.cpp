// The converter's photos before a run (folders, batch names, standard input) and the progress it
// reports. The batch itself (Batch.cpp) runs end to end in test_converter and
// test_resumable_batches.
#include "PhotoList.h"
#include "Progress.h"
#include "StandardInputPhoto.h"

#include "Error.h"
#include "FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fcntl.h>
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
    // A photo's name is its path below the folder it was found in, whole: the same whatever
    // other photos the run holds, and never another photo's.
    void namesOutputs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("base");
        QTest::newRow("a JPEG") << "a.jpg" << "out/a.jpg";
        QTest::newRow("the same name, another type") << "a.png" << "out/a.png";
        QTest::newRow("a camera's upper case") << "IMG_0001.JPG" << "out/IMG_0001.JPG";
        QTest::newRow("a name like another's with its type") << "a.png.jpg" << "out/a.png.jpg";
        QTest::newRow("a subfolder is mirrored") << "100CANON/IMG_0001.jpg" << "out/100CANON/IMG_0001.jpg";
        QTest::newRow("a name of only an extension") << ".jpg" << "out/.jpg";
        QTest::newRow("a name that is not UTF-8") << fileNameFromBytes("caf\xe9.jpg") << fileNameFromBytes("out/caf\xe9.jpg");
    }

    void namesOutputs()
    {
        QFETCH(QString, name);
        // Alone, and among photos that once changed each other's names: the name stays.
        const std::vector<FoundPhoto> alone{{"in/" + name, name}};
        std::vector<FoundPhoto> crowd;
        for (const char* other : {"a.jpg", "a.png", "a.gif", "a-2.jpg", "a.JPG.jpg"})
            if (QString::fromLatin1(other) != name)
                crowd.push_back({"in/" + QString::fromLatin1(other), QString::fromLatin1(other)});
        crowd.push_back({"in/" + name, name});
        for (const auto& photos : {alone, crowd}) {
            const std::vector<BatchItem> items = nameOutputs(photos, QStringLiteral("out"));
            QCOMPARE(items.size(), photos.size());
            QCOMPARE(items.back().photo, "in/" + name);
            QTEST(items.back().outputBase, "base");
            QCOMPARE(items.back().clash, QString());
        }
    }

    // Photos named directly are named by their path, so that two folders' IMG_0001.jpg stay apart
    // even when each is converted by a run of its own.
    void directPhotosAreNamedByTheirPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("in the current folder") << "a.jpg" << "a.jpg";
        QTest::newRow("in a subfolder") << "dcim/100CANON/IMG_0001.jpg" << "dcim/100CANON/IMG_0001.jpg";
        QTest::newRow("its twin") << "dcim/101CANON/IMG_0001.jpg" << "dcim/101CANON/IMG_0001.jpg";
        QTest::newRow("cleaned") << "./dcim//100CANON/../100CANON/IMG_0001.jpg" << "dcim/100CANON/IMG_0001.jpg";
        QTest::newRow("from the root") << "/nowhere-" + QString::number(getpid()) + "/a.jpg"
                                       << "nowhere-" + QString::number(getpid()) + "/a.jpg";
        QTest::newRow("absolute, below the current folder") << QDir::currentPath() + "/dcim/./a.jpg" << "dcim/a.jpg";
        const QString above = QDir::cleanPath(QDir::currentPath() + "/../x/a.jpg").mid(1);
        QTest::newRow("above the current folder") << "../x/a.jpg" << above;
    }

    void directPhotosAreNamedByTheirPath()
    {
        QFETCH(QString, path);
        QTEST(directPhotoName(path), "name");
        const PhotoList list = collectPhotos({path});
        QCOMPARE(list.found.size(), size_t(1));
        QTEST(list.found.front().name, "name");
    }

    // Two photos of different folders with one name are both refused, each naming the other.
    void photosThatWouldShareFilesAreRefused()
    {
        const std::vector<BatchItem> items
            = nameOutputs({{"x/a.jpg", "a.jpg"}, {"y/A.jpg", "A.jpg"}, {"x/b.jpg", "b.jpg"}}, QStringLiteral("out"));
        QCOMPARE(items[0].clash, QStringLiteral("x/a.jpg: y/A.jpg would write the same files, out/a.jpg.*; neither is "
                                                "converted (give each its own --output-dir)"));
        QCOMPARE(items[1].clash, QStringLiteral("y/A.jpg: x/a.jpg would write the same files, out/A.jpg.*; neither is "
                                                "converted (give each its own --output-dir)"));
        QCOMPARE(items[2].clash, QString());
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
        QCOMPARE(list.photos(), (QStringList{folder.filePath("a.png"), folder.filePath("b.JPG"),
                                             folder.filePath("c.wmp"), "missing.jpg"}));
        QCOMPARE(list.leftOut, QStringList{QStringLiteral("left out 1 subfolder of \"%1\" (--recursive takes them too)").arg(dir.path())});
    }

    // With recursive, a folder's tree is walked and mirrored: each photo's name is its path below
    // the folder given; hidden folders are left out, and a link back up is walked once.
    void recursiveFoldersAreMirrored()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir folder(dir.path());
        QVERIFY(folder.mkpath("dcim/100CANON/deep"));
        QVERIFY(folder.mkpath("dcim/101CANON"));
        QVERIFY(folder.mkpath("dcim/.thumbnails"));
        for (const char* name : {"dcim/top.jpg", "dcim/100CANON/IMG_0001.jpg", "dcim/101CANON/IMG_0001.jpg",
                                 "dcim/100CANON/deep/d.png", "dcim/.thumbnails/t.jpg"})
            touch(folder.filePath(QString::fromLatin1(name)));
        QVERIFY(QFile::link(folder.filePath("dcim"), folder.filePath("dcim/100CANON/up")));

        const QString top = folder.filePath("dcim");
        const PhotoList list = collectPhotos({top}, true);
        QCOMPARE(list.error, QString());
        QCOMPARE(list.leftOut, QStringList());
        QStringList names;
        for (const FoundPhoto& photo : list.found) {
            names += photo.name;
            QCOMPARE(photo.path, top + u'/' + photo.name);
        }
        QCOMPARE(names, (QStringList{"100CANON/IMG_0001.jpg", "100CANON/deep/d.png", "101CANON/IMG_0001.jpg", "top.jpg"}));

        // Without it, the run says how many subfolders it left out; a folder holding photos only
        // below is no folder of photos.
        const PhotoList flat = collectPhotos({top});
        QCOMPARE(flat.photos(), QStringList{top + "/top.jpg"});
        QCOMPARE(flat.leftOut, QStringList{QStringLiteral("left out 2 subfolders of \"%1\" (--recursive takes them too)").arg(top)});
        QCOMPARE(collectPhotos({folder.filePath("dcim/101CANON")}).error, QString());
        QVERIFY(QFile::remove(folder.filePath("dcim/top.jpg")));
        QCOMPARE(collectPhotos({top}).error, QStringLiteral("the folder \"%1\" holds no photos").arg(top));
    }

    // A name that is not UTF-8 is found in its folder with its bytes.
    void namesThatAreNotUtf8AreFound()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray latin1 = QFile::encodeName(dir.path()) + "/caf\xe9.jpg";
        const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        const PhotoList list = collectPhotos({dir.path()});
        QCOMPARE(list.found.size(), size_t(1));
        QCOMPARE(fileNameBytes(list.found.front().path), latin1);
        QCOMPARE(fileNameBytes(list.found.front().name), QByteArray("caf\xe9.jpg"));
        QCOMPARE(::unlink(latin1.constData()), 0); // QTemporaryDir cannot name it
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
