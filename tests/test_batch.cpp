/*
 * Checks how photos for a batch are gathered and how their outputs are named. nameOutputs gives
 * each photo a base path that no other photo of the batch has, with a note for each renaming, and
 * outputPath adds the extension of one kind of output. Those tests use names alone, with no files
 * behind them. The tests of collectPhotos work on real files in a temporary folder of their own.
 */
#include "PhotoList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quill;

namespace {

void touch(const QString& path)
{
    // The file stays empty, so collectPhotos can only go by its name. A failed QVERIFY2 leaves
    // this helper, not the calling test, which runs on already marked as failed.
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

} // namespace

class BatchNamingTest : public QObject {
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
        // The second a.jpg would become a-2, but a-2.png owns that name although it comes later in
        // the list, so the number moves on to 3.
        QTest::newRow("renaming skips a photo's own name")
            << QStringList{"x/a.jpg", "y/a.jpg", "a-2.png"} << QStringList{"out/a", "out/a-3", "out/a-2"} << 1;
        // Names that differ only in case would be one file on a file system that ignores case, so
        // they count as a clash.
        QTest::newRow("letter case") << QStringList{"A.jpg", "a.png"} << QStringList{"out/A", "out/a-2"} << 1;
        QTest::newRow("only the last extension goes") << QStringList{"photo.tar.jpg"} << QStringList{"out/photo.tar"} << 0;
        // Nothing is left once the extension goes, so a stand-by name is used.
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
        // Items stay in the order of the photos. A wrong count has already ended the test at the
        // first QTEST, so the index stays within photos.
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
    }

    void folderGivesItsPhotosSortedOnce()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir folder(dir.path());
        // Upper-case extensions count; the text file and the hidden photo must be left out.
        for (const char* name : {"b.JPG", "a.png", "notes.txt", ".hidden.jpg", "c.wmp"})
            touch(folder.filePath(QString::fromLatin1(name)));
        QVERIFY(folder.mkdir("sub"));
        // A photo in a subfolder must not appear: folders are not searched in depth.
        touch(folder.filePath("sub/d.jpg"));

        // a.png comes in twice, through the folder and by name, and is listed once. missing.jpg
        // passes through although it does not exist: a photo named outright is not looked up here.
        const PhotoList list = collectPhotos({dir.path(), folder.filePath("a.png"), "missing.jpg"});
        QCOMPARE(list.error, QString());
        QCOMPARE(list.folders, QStringList{dir.path()});
        QCOMPARE(list.photos, (QStringList{folder.filePath("a.png"), folder.filePath("b.JPG"), folder.filePath("c.wmp"),
                                           "missing.jpg"}));
    }

    void folderWithoutPhotosIsAnError()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        touch(QDir(dir.path()).filePath("notes.txt"));
        const PhotoList list = collectPhotos({dir.path()});
        QCOMPARE(list.error, QStringLiteral("the folder \"%1\" holds no photos").arg(dir.path()));
    }
};

QTEST_GUILESS_MAIN(BatchNamingTest)
#include "test_batch_naming.moc"
