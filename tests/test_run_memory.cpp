// The converter's memory: its one budget for a whole run (--memory), under which photos that truly
// decode to huge pictures, converted many at once, peak near the budget whatever --jobs is; and
// --text-file, read only as far as the art can write it. Each peak is the child's own, measured
// by the kernel (wait4's ru_maxrss); nothing is timed.
#include "Fixtures.h"
#include "HostileFiles.h"
#include "ProgramRuns.h"
#include "Sanitizers.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr int kSide = 6000;            // each photo decodes to 6000 x 6000 x 4 bytes: 137 MiB
constexpr qint64 kPicture = qint64(kSide) * kSide * 4;
constexpr qint64 kMiB = 1 << 20;

struct PeakRun {
    int exitCode = -1;
    qint64 peakBytes = 0;
};

// Runs the converter with `arguments` and returns its exit status and its peak resident memory.
PeakRun runMeasured(const QStringList& arguments, const QString& errors)
{
    QList<QByteArray> words{QByteArray(QUILLMARK_CONVERTER)};
    for (const QString& argument : arguments)
        words += argument.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray errorFile = errors.toLocal8Bit();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    PeakRun run;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage {};
        if (::wait4(child, &status, 0, &usage) == child && WIFEXITED(status)) {
            run.exitCode = WEXITSTATUS(status);
            run.peakBytes = qint64(usage.ru_maxrss) * 1024;
        }
    }
    if (run.exitCode != 0)
        qWarning("the program's stderr:\n%s", readAll(errors).constData());
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

} // namespace

class RunMemoryTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(QDir(dir_.path()).mkdir("bombs"));
        const QByteArray bomb = hostile::honestGifBomb(kSide, kSide);
        QVERIFY2(bomb.size() < 64 * 1024, qPrintable(QString::number(bomb.size())));
        for (int i = 0; i < 6; ++i)
            writeAll(path(QStringLiteral("bombs/b%1.gif").arg(i)), bomb);
    }

    // Six photos of 137 MiB decoded, six jobs: without a budget that holds them all they are all
    // decoded at once; with 300M two at a time. Each peak is measured.
    void aRunPeaksNearItsBudget()
    {
        const QStringList batch{"--jobs", "6", "--format", "txt", path("bombs")};
        const PeakRun unbounded = runMeasured(QStringList{"--memory", "8G", "--output-dir", path("wide")} + batch, path("wide.err"));
        QCOMPARE(unbounded.exitCode, 0);
        const PeakRun bounded = runMeasured(QStringList{"--memory", "300M", "--output-dir", path("narrow")} + batch, path("narrow.err"));
        QCOMPARE(bounded.exitCode, 0);
        const PeakRun one = runMeasured(QStringList{"--jobs", "1", "--output-dir", path("one"), "--format", "txt",
                                                    path("bombs/b0.gif")},
                                      path("one.err"));
        QCOMPARE(one.exitCode, 0);
        qInfo("peaks: one photo %lld MiB; six jobs, 8G budget %lld MiB; six jobs, 300M budget %lld MiB",
              one.peakBytes / kMiB, unbounded.peakBytes / kMiB, bounded.peakBytes / kMiB);
        // Decoded at once, the six take more than four pictures' worth.
        QVERIFY(unbounded.peakBytes > 4 * kPicture);
        // Within the budget, what one photo alone takes besides its picture may come on top; and
        // in a build with the address sanitizer, the freed memory it holds back before reusing it
        // (its quarantine, 256 MiB by default).
#ifdef QUILLMARK_ASAN
        constexpr qint64 kQuarantine = 256 * kMiB;
#else
        constexpr qint64 kQuarantine = 0;
#endif
        QVERIFY(bounded.peakBytes <= 300 * kMiB + (one.peakBytes - kPicture) + kQuarantine);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(readAll(path(QStringLiteral("narrow/b%1.gif.txt").arg(i))),
                     readAll(path(QStringLiteral("wide/b%1.gif.txt").arg(i))));
    }

    // --text-file reads no more than the grid can write: a text of 200 MB gives the art of its
    // start, and the run takes a small part of that memory; a file that may never end is refused.
    void theTextFileIsReadAsFarAsItIsWritten()
    {
        QVERIFY(fixtures::gradient(40, 30).save(path("photo.png")));
        QByteArray start;
        for (int i = 0; start.size() < 3000; ++i)
            start += "WORDS, " + QByteArray::number(i) + "\n";
        {
            QFile big(path("big.txt"));
            QVERIFY(big.open(QIODevice::WriteOnly));
            const QByteArray filler = QByteArray(1 << 20, 'Q');
            big.write(start);
            for (int i = 0; i < 200; ++i)
                QCOMPARE(big.write(filler), filler.size());
        }
        const PeakRun run = runMeasured({"--model", "colour", "--text-file", path("big.txt"), "--width", "40", "--html",
                                         path("big.html"), path("photo.png")},
                                        path("big.err"));
        QCOMPARE(run.exitCode, 0);
        qInfo("a text file of 200 MB: peak %lld MiB", run.peakBytes / kMiB);
        QVERIFY(run.peakBytes < 100 * kMiB);
        // The same page as the text's start alone gives: 40 x 30 cells hold less than 3000.
        writeAll(path("start.txt"), start);
        const Run small = runProgram(QStringLiteral(QUILLMARK_CONVERTER), dir_.path(),
                                     {"--model", "colour", "--text-file", "start.txt", "--width", "40", "--html",
                                      "start.html", "photo.png"});
        COMPARE_EXIT(small, 0);
        QCOMPARE(readAll(path("big.html")), readAll(path("start.html")));
    }

    void textFilesThatAreNoFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a device that never ends") << "/dev/zero" << "not a regular file, which may never end";
        QTest::newRow("a FIFO") << "fifo" << "not a regular file, which may never end";
        QTest::newRow("a folder") << "." << "Is a directory";
        QTest::newRow("nothing") << "missing.txt" << "No such file or directory";
    }

    void textFilesThatAreNoFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        if (file == u"fifo" && !QFile::exists(path("fifo")))
            QCOMPARE(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
        const Run run = runProgram(QStringLiteral(QUILLMARK_CONVERTER), dir_.path(),
                                   {"--model", "colour", "--text-file", file, "--html", "-", "photo.png"});
        COMPARE_EXIT(run, 2);
        QCOMPARE(run.err, QStringLiteral("quillmark-convert: cannot read the text file \"%1\": %2\n"
                                         "Try 'quillmark-convert --help'.\n").arg(file, reason).toUtf8());
    }

    // A photo larger than the whole budget fails with the message that says so.
    void aPhotoOverTheBudgetIsRefused()
    {
        const Run run = runProgram(QStringLiteral(QUILLMARK_CONVERTER), dir_.path(),
                                   {"--memory", "100M", "--txt", "-", "bombs/b0.gif"});
        COMPARE_EXIT(run, 1);
        QCOMPARE(run.err, QByteArray("quillmark-convert: Loading bitmap failed (bombs/b0.gif): the picture, 6000 x "
                                     "6000 pixels, is too large to load (one photo may take 100 MB decoded).\n"));
    }
};

QTEST_GUILESS_MAIN(RunMemoryTest)
#include "test_run_memory.moc"
