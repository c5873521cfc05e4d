// Batches that are killed and run again, and their account: --skip-existing and --report, with
// the converter run as a user runs it.
#include "Fixtures.h"
#include "ProgramRuns.h"
#include "NewFile.h"
#include "SampleFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the converter program in a temporary folder and checks exit codes, messages, written files
// and report lines. Helpers draw repeatable photos, run the program, list folders and parse the
// JSON report; the tests build on these. All tests share one folder: the photos in it are made
// once, and the output folders and the report are cleared before each test. The two kill tests
// stop a process partway and look at what is left, one with the whole converter and one with
// writeNewFile alone in a forked child.
Run convert(const QString& folder, const QStringList& arguments)
{
    return runProgram(QStringLiteral(QUILLMARK_CONVERTER), folder, arguments);
}

// Every file of a folder, hidden ones included: a killed run must leave nothing else behind.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

const QString kRecord = QStringLiteral(".quillmark.manifest.jsonl");

// The outputs of a folder: its files but the record of them.
QStringList outputsIn(const QString& folder)
{
    QStringList files = filesIn(folder);
    files.removeOne(kRecord);
    return files;
}

// The colours depend only on position and seed, so a photo made again has the same pixels. With
// seed 1 the pixel at (0, 0) has red 31, green 17 and blue 1, fully opaque.
QImage photo(int width, int height, int seed)
{
    return fixtures::picture(width, height, [seed](int x, int y) {
        return 0xFF000000u | (quint32((x * 7 + seed * 31) % 256) << 16) | (quint32((y * 5 + seed * 17) % 256) << 8)
               | quint32((x + y + seed) % 256);
    });
}

// Reads one JSON object per line. A single malformed line empties the whole result, so a caller's
// check on the number of lines fails instead of passing on the good ones.
QList<QJsonObject> reportLines(const QByteArray& bytes)
{
    QList<QJsonObject> lines;
    for (const QByteArray& line : bytes.split('\n')) {
        // The newline that ends the last line leaves an empty piece after the split.
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            qWarning("not a JSON object: %s", line.constData());
            return {};
        }
        lines += document.object();
    }
    return lines;
}

// The first match wins and a photo without a line gives an empty object. In a report that holds
// several runs, the caller must cut the list to the run it means.
QJsonObject lineOf(const QList<QJsonObject>& lines, const QString& photo)
{
    for (const QJsonObject& line : lines)
        if (line.value(u"photo").toString() == photo)
            return line;
    return {};
}

// A missing or non-array value gives an empty list, so an absent key and an empty array look the
// same here.
QStringList strings(const QJsonValue& array)
{
    QStringList list;
    for (const QJsonValue& value : array.toArray())
        list += value.toString();
    return list;
}

} // namespace

class ResumableBatchesTest : public QObject {
    Q_OBJECT

private:
    // Removed with everything in it when the test object goes. The converter's relative arguments,
    // such as "small" and "out", name entries of this folder.
    QTemporaryDir dir_;
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(QDir(dir_.path()).mkpath("small"));
        QVERIFY(photo(30, 20, 1).save(path("small/a.png")));
        QVERIFY(photo(24, 36, 2).save(path("small/b.bmp")));
        QVERIFY(photo(16, 16, 3).save(path("small/c.png")));
        QVERIFY(photo(20, 12, 4).save(path("small/a.bmp"))); // once a clash: both were named "a"
        writeAll(path("bad.jpg"), "no JPEG at all");
    }

    // Qt Test calls this before each test. Leftovers would change results: existing outputs are
    // refused or skipped, mkdir("out") fails on an existing folder, and the report is appended to.
    void init()
    {
        for (const QString& name : {"out", "clean", "killed"})
            QDir(path(name)).removeRecursively();
        QFile::remove(path("report.jsonl"));
    }

    // A photo with every output there is skipped and counted; one with some writes the others only.
    void skipExistingWritesOnlyWhatIsMissing()
    {
        const QStringList batch{"--output-dir", "out", "--format", "png,txt", "small"};
        const Run first = convert(dir_.path(), batch);
        COMPARE_EXIT(first, 0);
        const QByteArray aText = readAll(path("out/a.bmp.txt"));
        QVERIFY(QFile::remove(path("out/a.bmp.txt")));
        QVERIFY(QFile::remove(path("out/c.png.png")));
        QVERIFY(QFile::remove(path("out/c.png.txt")));
        writeAll(path("out/a.bmp.png"), "left alone"); // an existing output is never looked into

        const Run run = convert(dir_.path(), QStringList{"--skip-existing"} + batch);
        COMPARE_EXIT(run, 0);
        QVERIFY2(run.err.endsWith("quillmark-convert: 2 of 4 photos converted, 2 skipped.\n"), run.err.constData());
        QVERIFY2(run.err.contains("] small/b.bmp: skipped, out/b.bmp.png, out/b.bmp.txt exist\n"), run.err.constData());
        QVERIFY2(run.err.contains("] small/a.bmp -> out/a.bmp.txt\n"), run.err.constData());
        QCOMPARE(readAll(path("out/a.bmp.png")), QByteArray("left alone"));
        QCOMPARE(readAll(path("out/a.bmp.txt")), aText);
        QCOMPARE(filesIn(path("out")), (QStringList{kRecord, "a.bmp.png", "a.bmp.txt", "a.png.png", "a.png.txt",
                                                     "b.bmp.png", "b.bmp.txt", "c.png.png", "c.png.txt"}));

        // Without --skip-existing the same run refuses every photo: nothing else changed.
        const Run refused = convert(dir_.path(), batch);
        COMPARE_EXIT(refused, 1);
        QVERIFY2(refused.err.endsWith("quillmark-convert: 0 of 4 photos converted; 4 failed.\n"), refused.err.constData());
    }

    // A folder with a.jpg and a.png is converted, a.gif is added and the run resumed: every photo
    // keeps its name and gets its own art, whatever else the folder holds.
    void aPhotoAddedToAFolderChangesNoName()
    {
        QVERIFY(QDir(dir_.path()).mkpath("grown/sub"));
        QVERIFY(photo(30, 20, 11).save(path("grown/a.jpg"), "jpg"));
        QVERIFY(photo(24, 30, 12).save(path("grown/a.png")));
        QVERIFY(photo(16, 16, 13).save(path("grown/sub/a.png"))); // left out, and counted
        const QStringList batch{"--output-dir", "out", "--format", "txt", "grown"};
        const Run first = convert(dir_.path(), batch);
        COMPARE_EXIT(first, 0);
        QVERIFY2(first.err.contains("quillmark-convert: left out 1 subfolder of \"grown\" (--recursive takes them too)\n"), first.err.constData());
        writeAll(path("grown/a.gif"), samples::gifOf(photo(20, 28, 14).convertToFormat(QImage::Format_Indexed8)));
        const Run resumed = convert(dir_.path(), QStringList{"--skip-existing"} + batch);
        COMPARE_EXIT(resumed, 0);
        QVERIFY2(resumed.err.endsWith("quillmark-convert: 1 of 3 photos converted, 2 skipped.\n"), resumed.err.constData());
        QCOMPARE(outputsIn(path("out")), (QStringList{"a.gif.txt", "a.jpg.txt", "a.png.txt"}));
        // Each the rows of its own photo, as a run of that photo alone gives them.
        for (const char* name : {"a.gif", "a.jpg", "a.png"}) {
            const Run alone = convert(dir_.path(), {"--txt", "-", QStringLiteral("grown/") + QLatin1String(name)});
            COMPARE_EXIT(alone, 0);
            QVERIFY2(readAll(path("out/") + QLatin1String(name) + ".txt") == alone.out, name);
        }
    }

    // --recursive mirrors the tree below each folder given; two folders' photos of one name are
    // both refused, and the others converted.
    void recursiveRunsMirrorTheTree()
    {
        for (const char* folder : {"dcim/100CANON", "dcim/101CANON", "more"})
            QVERIFY(QDir(dir_.path()).mkpath(QLatin1String(folder)));
        QVERIFY(photo(30, 20, 21).save(path("dcim/100CANON/IMG_0001.png")));
        QVERIFY(photo(20, 30, 22).save(path("dcim/101CANON/IMG_0001.png")));
        QVERIFY(photo(16, 16, 23).save(path("more/other.png")));
        const Run run = convert(dir_.path(), {"--recursive", "--output-dir", "out", "--format", "txt", "dcim", "more"});
        COMPARE_EXIT(run, 0);
        QCOMPARE(QDir(path("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{"100CANON", "101CANON", "other.png.txt"}));
        QVERIFY(QFile::exists(path("out/") + kRecord));
        for (const char* name : {"100CANON/IMG_0001.png", "101CANON/IMG_0001.png"}) {
            const Run alone = convert(dir_.path(), {"--txt", "-", QStringLiteral("dcim/") + QLatin1String(name)});
            QVERIFY2(readAll(path("out/") + QLatin1String(name) + ".txt") == alone.out, name);
        }

        QVERIFY(QDir(dir_.path()).mkpath("again/100CANON"));
        QVERIFY(photo(30, 20, 24).save(path("again/100CANON/IMG_0001.png")));
        const Run clash = convert(dir_.path(), {"--recursive", "--output-dir", "clash", "--format", "txt", "dcim", "again"});
        COMPARE_EXIT(clash, 1);
        QVERIFY2(clash.err.contains("dcim/100CANON/IMG_0001.png: again/100CANON/IMG_0001.png would write the same "
                                    "files, clash/100CANON/IMG_0001.png.*; neither is converted"),
                 clash.err.constData());
        QVERIFY2(clash.err.endsWith("1 of 3 photos converted; 2 failed.\n"), clash.err.constData());
        QCOMPARE(QDir(path("clash")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"101CANON"});
        const Run flat = convert(dir_.path(), {"--txt", "-", "--recursive", "more/other.png"});
        COMPARE_EXIT(flat, 2);
        QVERIFY2(flat.err.contains("--recursive is for folders: give --output-dir DIR"), flat.err.constData());
    }

    void skipExistingForOnePhoto()
    {
        QVERIFY(QDir(dir_.path()).mkdir("out"));
        // A file that no record says this program made is not kept, and not replaced either.
        writeAll(path("out/x.txt"), "there");
        const QStringList resume{"--skip-existing", "--txt", "out/x.txt", "small/c.png"};
        const Run notOurs = convert(dir_.path(), resume);
        COMPARE_EXIT(notOurs, 1);
        QCOMPARE(notOurs.err, QByteArray("quillmark-convert: small/c.png: \"out/x.txt\" exists, and no record says it "
                                         "was made from this photo with these options; not overwritten (--overwrite "
                                         "replaces it)\n"));
        QCOMPARE(readAll(path("out/x.txt")), QByteArray("there"));
        // Made with --skip-existing, it is recorded beside it, and kept by the next such run.
        QVERIFY(QFile::remove(path("out/x.txt")));
        const Run made = convert(dir_.path(), resume);
        COMPARE_EXIT(made, 0);
        QCOMPARE(filesIn(path("out")), (QStringList{kRecord, "x.txt"}));
        writeAll(path("out/x.txt"), "kept"); // an output is never looked into
        const Run run = convert(dir_.path(), resume);
        COMPARE_EXIT(run, 0);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(readAll(path("out/x.txt")), QByteArray("kept"));
        // A pipe is no file to keep: it is written to.
        const Run piped = convert(dir_.path(), {"--skip-existing", "--txt", "/dev/stdout", "small/c.png"});
        COMPARE_EXIT(piped, 0);
        QCOMPARE(piped.out.count("\r\n"), 16);
        const Run both = convert(dir_.path(), {"--skip-existing", "--overwrite", "--txt", "out/x.txt", "small/c.png"});
        COMPARE_EXIT(both, 2);
        QVERIFY2(both.err.contains("--skip-existing keeps the outputs that exist and --overwrite replaces them"),
                 both.err.constData());
    }

    // A resume keeps an output only when it was made from the same photo, as it is now, with the
    // same options that change the art; otherwise the output is made anew.
    void resumeKeepsOnlyWhatThisPhotoAndTheseOptionsMade_data()
    {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QString>("photoChange");
        QTest::addColumn<bool>("kept");
        const QStringList text{"--format", "txt"};
        const QStringList colour{"--model", "colour", "--format", "png"};
        QTest::newRow("the same options") << text << text << "" << true;
        QTest::newRow("the same, said otherwise") << text << (QStringList{"--light=50", "--channel", "red"} + text) << "" << true;
        QTest::newRow("options that change no file") << text << (QStringList{"--jobs", "1", "--memory", "512M"} + text) << "" << true;
        QTest::newRow("--light 10") << text << (QStringList{"--light", "10"} + text) << "" << false;
        QTest::newRow("--channel green") << text << (QStringList{"--channel", "green"} + text) << "" << false;
        QTest::newRow("--width 20") << text << (QStringList{"--width", "20"} + text) << "" << false;
        QTest::newRow("--ramp") << text << (QStringList{"--ramp", "#. "} + text) << "" << false;
        QTest::newRow("--exact") << text << (QStringList{"--exact"} + text) << "" << false;
        QTest::newRow("--model colour") << QStringList{"--format", "png"} << colour << "" << false;
        QTest::newRow("another --text") << (QStringList{"--text", "ONE"} + colour) << (QStringList{"--text", "TWO"} + colour)
                                        << "" << false;
        QTest::newRow("the photo replaced") << text << text << "replace" << false;
        QTest::newRow("the photo touched") << text << text << "touch" << false;
    }

    void resumeKeepsOnlyWhatThisPhotoAndTheseOptionsMade()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(QString, photoChange);
        QFETCH(bool, kept);
        QDir(path("changing")).removeRecursively();
        QVERIFY(QDir(dir_.path()).mkpath("changing"));
        QVERIFY(photo(30, 20, 31).save(path("changing/p.png")));
        const Run made = convert(dir_.path(), QStringList{"--output-dir", "out"} + first + QStringList{"changing"});
        COMPARE_EXIT(made, 0);
        const QString output = path(first.contains("png") ? "out/p.png.png" : "out/p.png.txt");
        writeAll(output, "the first run's"); // so that a kept output can be told from one made anew
        if (photoChange == u"replace") {
            QVERIFY(photo(30, 20, 32).save(path("changing/p.png")));
        } else if (photoChange == u"touch") {
            QFile file(path("changing/p.png"));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(-60),
                                     QFileDevice::FileModificationTime));
        }
        const Run resumed = convert(dir_.path(), QStringList{"--skip-existing", "--output-dir", "out"} + second
                                                     + QStringList{"changing"});
        COMPARE_EXIT(resumed, 0);
        if (kept) {
            QVERIFY2(resumed.err.endsWith("0 of 1 photos converted, 1 skipped.\n"), resumed.err.constData());
            QCOMPARE(readAll(output), QByteArray("the first run's"));
            return;
        }
        QVERIFY2(resumed.err.endsWith("1 of 1 photos converted.\n"), resumed.err.constData());
        // The same bytes as a fresh run with the second options gives.
        const Run fresh = convert(dir_.path(), QStringList{"--output-dir", "fresh"} + second + QStringList{"changing"});
        COMPARE_EXIT(fresh, 0);
        QCOMPARE(readAll(output), readAll(path("fresh/") + QFileInfo(output).fileName()));
        QDir(path("fresh")).removeRecursively();
    }

    // An output left by a run killed between its two lines, and one another photo made, are
    // never kept as this photo's art.
    void resumeKnowsWhoseAnOutputIs()
    {
        QVERIFY(QDir(dir_.path()).mkpath("x"));
        QVERIFY(QDir(dir_.path()).mkpath("y"));
        QVERIFY(photo(30, 20, 41).save(path("x/a.png")));
        QVERIFY(photo(20, 30, 42).save(path("y/a.png")));
        QVERIFY(photo(16, 16, 43).save(path("x/b.png")));
        const QStringList batch{"--output-dir", "out", "--format", "txt"};
        const Run first = convert(dir_.path(), batch + QStringList{"x"});
        COMPARE_EXIT(first, 0);
        const QByteArray aRows = readAll(path("out/a.png.txt"));

        // Killed as it wrote b.png.txt anew: its last line says so, and the file is made again.
        writeAll(path("out/b.png.txt"), "half a run's");
        QFile record(path("out/") + kRecord);
        QVERIFY(record.open(QIODevice::Append));
        record.write(QJsonDocument(QJsonObject{{"file", "b.png.txt"}, {"made", false},
                                               {"photo", QDir::cleanPath(path("x/b.png"))}})
                         .toJson(QJsonDocument::Compact)
                     + '\n');
        record.close();
        const Run resumed = convert(dir_.path(), QStringList{"--skip-existing"} + batch + QStringList{"x"});
        COMPARE_EXIT(resumed, 0);
        QVERIFY2(resumed.err.endsWith("1 of 2 photos converted, 1 skipped.\n"), resumed.err.constData());
        QVERIFY(readAll(path("out/b.png.txt")) != "half a run's");

        // Being written at this moment by another run that is alive (this test, as far as the
        // converter can tell): that run's to write, so kept; by one whose process is gone, remade.
        const QByteArray boot = readAll("/proc/sys/kernel/random/boot_id").trimmed();
        const QByteArray stat = readAll("/proc/self/stat");
        const QByteArray start = stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(19);
        QVERIFY(!boot.isEmpty() && !start.isEmpty());
        for (const QByteArray& writer : {boot + ' ' + QByteArray::number(getpid()) + ' ' + start,
                                         boot + ' ' + QByteArray::number(getpid()) + " 1"}) {
            writeAll(path("out/b.png.txt"), "another run's");
            QVERIFY(record.open(QIODevice::Append));
            record.write(QJsonDocument(QJsonObject{{"file", "b.png.txt"}, {"made", false},
                                                   {"photo", QDir::cleanPath(path("x/b.png"))},
                                                   {"writer", QString::fromLatin1(writer)}})
                             .toJson(QJsonDocument::Compact)
                         + '\n');
            record.close();
            const Run alive = convert(dir_.path(), QStringList{"--skip-existing"} + batch + QStringList{"x"});
            COMPARE_EXIT(alive, 0);
            const bool live = writer.endsWith(' ' + start);
            QVERIFY2(alive.err.endsWith(live ? "0 of 2 photos converted, 2 skipped.\n" : "1 of 2 photos converted, 1 skipped.\n"),
                     alive.err.constData());
            QCOMPARE(readAll(path("out/b.png.txt")) == "another run's", live);
        }

        // y/a.png has the name of x/a.png's outputs in the same folder: refused, not kept.
        const Run other = convert(dir_.path(), QStringList{"--skip-existing"} + batch + QStringList{"y"});
        COMPARE_EXIT(other, 1);
        QVERIFY2(other.err.contains(QStringLiteral("y/a.png: \"out/a.png.txt\" holds the art of another photo, %1; "
                                                   "not overwritten (--overwrite replaces it)")
                                        .arg(QDir::cleanPath(path("x/a.png")))
                                        .toUtf8()),
                 other.err.constData());
        QCOMPARE(readAll(path("out/a.png.txt")), aRows);
    }

    // A real batch killed with SIGKILL once its first file is there, then run again with
    // --skip-existing, ends with the files of a run that was never killed: the same names, the
    // same bytes, nothing else in the folder.
    void aKilledBatchFinishesWithSkipExisting()
    {
        QVERIFY(QDir(dir_.path()).mkpath("many"));
        for (int i = 0; i < 12; ++i)
            QVERIFY(photo(900 + 13 * i, 700, i).save(path(QStringLiteral("many/p%1.png").arg(i, 2, 10, QChar(u'0')))));
        QVERIFY(photo(300, 200, 99).save(path("many/p00.bmp"))); // beside p00.png, named apart from it
        const QStringList batch{"--jobs", "1", "--format", "png,txt,html,svg", "many"};
        const Run clean = convert(dir_.path(), QStringList{"--output-dir", "clean"} + batch);
        COMPARE_EXIT(clean, 0);
        const QStringList files = outputsIn(path("clean"));
        QCOMPARE(files.size(), 13 * 4);
        QVERIFY(files.contains("p00.bmp.png") && files.contains("p00.png.png"));

        QProcess killed;
        killed.setWorkingDirectory(dir_.path());
        killed.start(QStringLiteral(QUILLMARK_CONVERTER), QStringList{"--output-dir", "killed"} + batch);
        QVERIFY(killed.waitForStarted());
        while (outputsIn(path("killed")).isEmpty() && killed.state() == QProcess::Running)
            QThread::msleep(2);
        killed.kill(); // SIGKILL
        QVERIFY(killed.waitForFinished(60000));
        QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
        const int leftByTheKill = int(outputsIn(path("killed")).size());
        QVERIFY2(leftByTheKill > 0 && leftByTheKill < files.size(), qPrintable(QString::number(leftByTheKill)));
        QCOMPARE(filesIn(path("killed")), QStringList{kRecord} + outputsIn(path("killed"))); // nothing else
        for (const QString& file : outputsIn(path("killed"))) // whole files only
            QVERIFY2(readAll(path("killed/" + file)) == readAll(path("clean/" + file)), qPrintable(file));

        const Run resumed = convert(dir_.path(), QStringList{"--skip-existing", "--output-dir", "killed"} + batch);
        COMPARE_EXIT(resumed, 0);
        QCOMPARE(filesIn(path("killed")), filesIn(path("clean")));
        for (const QString& file : files)
            QVERIFY2(readAll(path("killed/" + file)) == readAll(path("clean/" + file)), qPrintable(file));
    }

    // A process killed while it writes a file leaves no file or the whole one, and nothing beside.
    void aFileKilledWhileWrittenIsNotLeftHalf()
    {
        QVERIFY(QDir(dir_.path()).mkdir("out"));
        const QString target = path("out/large.bin");
        // 256 MiB makes the write last long enough for the signal to land in the middle of it.
        const QByteArray bytes(256 * 1024 * 1024, 'q');
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // No exception may leave this block: the child is a copy of the test process and would
            // carry on with the tests.
            try {
                quill::writeNewFile(target, bytes);
            } catch (...) {
                _exit(1);
            }
            // _exit ends the child without flushing output buffers copied from the parent, which
            // would print their contents twice.
            _exit(0);
        }
        // Killed once its file is named, or after a while if it never shows one before it is whole.
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(target) && waited.elapsed() < 50)
            QThread::usleep(200);
        ::kill(child, SIGKILL);
        // Waiting makes sure the child is gone before the folder is listed. Its status is not
        // compared, since it may have finished before the signal came.
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        const QStringList left = filesIn(path("out"));
        if (!left.isEmpty()) {
            QCOMPARE(left, QStringList{"large.bin"});
            QCOMPARE(QFileInfo(target).size(), qint64(bytes.size()));
        }
    }

    void reportHasALinePerPhoto()
    {
        // Larger than the grid's square: reduced row by row as it is decoded, never held whole.
        QVERIFY(photo(400, 500, 5).save(path("large.png")));
        const Run run = convert(dir_.path(), {"--report", "report.jsonl", "--output-dir", "out", "--format", "txt,png",
                                              "small/c.png", "small/b.bmp", "bad.jpg", "large.png"});
        COMPARE_EXIT(run, 1);
        const QList<QJsonObject> lines = reportLines(readAll(path("report.jsonl")));
        QCOMPARE(lines.size(), 4);
        struct Expected {
            const char* photo;
            const char* status;
            QStringList outputs;
            QJsonValue width, height;
        };
        const Expected expected[] = {
            {"small/c.png", "converted", {"out/small/c.png.txt", "out/small/c.png.png"}, 16, 16},
            {"small/b.bmp", "converted", {"out/small/b.bmp.txt", "out/small/b.bmp.png"}, 24, 36},
            {"bad.jpg", "failed", {}, QJsonValue(), QJsonValue()},
            {"large.png", "converted", {"out/large.png.txt", "out/large.png.png"}, 400, 500},
        };
        for (const Expected& photo : expected) {
            const QJsonObject line = lineOf(lines, photo.photo);
            QVERIFY2(!line.isEmpty(), photo.photo);
            QCOMPARE(line.value(u"status").toString(), QString::fromLatin1(photo.status));
            QCOMPARE(strings(line.value(u"outputs")), photo.outputs);
            QCOMPARE(line.value(u"width"), photo.width);
            QCOMPARE(line.value(u"height"), photo.height);
            QVERIFY(line.value(u"milliseconds").isDouble() && line.value(u"milliseconds").toDouble() >= 0);
            QVERIFY(line.value(u"message").isString());
        }
        QVERIFY2(lineOf(lines, "bad.jpg").value(u"message").toString().contains("Loading bitmap failed (bad.jpg)"),
                 qPrintable(lineOf(lines, "bad.jpg").value(u"message").toString()));
        QCOMPARE(lineOf(lines, "small/c.png").value(u"message").toString(), QString());

        // A resumed run adds its own lines: the skipped photos, and the one that failed again.
        const Run again = convert(dir_.path(), {"--skip-existing", "--report", "report.jsonl", "--output-dir", "out",
                                                "--format", "txt,png", "small/c.png", "small/b.bmp", "bad.jpg", "large.png"});
        COMPARE_EXIT(again, 1);
        const QList<QJsonObject> all = reportLines(readAll(path("report.jsonl")));
        QCOMPARE(all.size(), 8);
        const QJsonObject skipped = lineOf(all.mid(4), "small/c.png");
        QCOMPARE(skipped.value(u"status").toString(), QStringLiteral("skipped"));
        QCOMPARE(strings(skipped.value(u"kept")), (QStringList{"out/small/c.png.txt", "out/small/c.png.png"}));
        QCOMPARE(strings(skipped.value(u"outputs")), QStringList());
    }

    void reportOnStandardOutput()
    {
        const Run run = convert(dir_.path(), {"--report", "-", "-o", "c.png", "small/c.png"});
        COMPARE_EXIT(run, 0);
        QVERIFY(run.out.endsWith('\n'));
        // Standard output must hold the report and nothing else, as any other line would fail to
        // parse.
        const QList<QJsonObject> lines = reportLines(run.out);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(strings(lines.first().value(u"outputs")), QStringList{"c.png"});
        // init does not clear this file, as it lies outside the output folders.
        QFile::remove(path("c.png"));

        const Run clash = convert(dir_.path(), {"--report", "-", "--txt", "-", "small/c.png"});
        // The report and the text both claim standard output, which is refused as a usage error.
        COMPARE_EXIT(clash, 2);
        QVERIFY2(clash.err.contains("only one output can go to standard output"), clash.err.constData());
        const Run unwritable = convert(dir_.path(), {"--report", "no/such/folder/r.jsonl", "--txt", "-", "small/c.png"});
        // The missing folders are not created for the report, and the failure gives 1, not the 2
        // of a usage error.
        COMPARE_EXIT(unwritable, 1);
        QVERIFY2(unwritable.err.contains("cannot open the report \"no/such/folder/r.jsonl\": No such file or directory"),
                 unwritable.err.constData());
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(ResumableBatchesTest)
#include "test_resumable_batches.moc"
