// The README's recipes for many machines: its GNU parallel script run as it stands (this machine
// as its one host; tests/check-many-hosts.sh runs it on three SSH hosts), and the Kubernetes Job's
// script run here as three of its completions.
#include "Fixtures.h"
#include "ProgramRuns.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The README's section on many machines.
QString manyMachinesSection()
{
    const QString readme = QString::fromUtf8(readAll(QStringLiteral(QUILLMARK_SOURCE_DIR "/README.md")));
    const qsizetype start = readme.indexOf(u"## Thousands of photos");
    // Starting at `start + 1` makes this find the heading after the section's own, so the section
    // ends just before the next second-level heading.
    const qsizetype end = readme.indexOf(u"\n## ", start + 1);
    // With the heading gone from the README the result is empty, and the callers' checks on the
    // text then fail with a message.
    return start < 0 ? QString() : readme.mid(start, end - start);
}

// The indented block of the section that starts with the line `first`, without its indent.
QString indentedBlock(const QString& section, const QString& first)
{
    QStringList block;
    for (const QString& line : section.split(u'\n')) {
        // The whole line has to match, indent included: for `first` "#!/bin/bash" that is four
        // spaces and then exactly this text. If no line matches, the block stays empty.
        if (block.isEmpty() && line != QStringLiteral("    ") + first)
            continue;
        // An empty line does not end the block, because blank lines inside an indented block often
        // carry no indent. The first line with text and fewer than four leading spaces does.
        if (!line.isEmpty() && !line.startsWith(QStringLiteral("    ")))
            break;
        // Only the block's own four spaces go, so a line indented by eight keeps four. An empty
        // line stays empty.
        block += line.mid(4);
    }
    return block.join(u'\n');
}

Run runShell(const QString& folder, const QString& command, const QString& pathFirst)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // `pathFirst` goes before the inherited PATH, so the scripts, which call the converter by its
    // bare name, find the one that was built even where another is installed.
    environment.insert(QStringLiteral("PATH"), pathFirst + u':' + environment.value(QStringLiteral("PATH")));
    return runProgram(QStringLiteral("/bin/sh"), folder, {QStringLiteral("-c"), command}, environment);
}

// Sorted by name, so that it can be compared with a written-out list. Hidden files count too: a
// leftover dot file in an art folder makes such a comparison fail.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// Qt Test runs the slots in the order they are declared, `initTestCase` first. The first test
// works at the top of the shared folder `dir_`, the second in its `cameras` subfolder, and the
// Kubernetes test in a folder of its own, so none depends on what another leaves behind.
class ManyMachinesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    QString converterFolder() const { return QFileInfo(QStringLiteral(QUILLMARK_CONVERTER)).absolutePath(); }

private slots:
    // Lays out what the script reads from its working folder. When a check fails here, Qt Test
    // skips the tests that follow.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(QDir(dir_.path()).mkdir("photos"));
        QByteArray list;
        for (int i = 0; i < 4; ++i) {
            const QString name = QStringLiteral("photos/p%1.png").arg(i);
            QVERIFY(fixtures::gradient(40 + 10 * i, 30).save(path(name)));
            // Paths relative to `dir_`, each ended by a newline. A test adds a further line to
            // this list later and relies on that last newline.
            list += name.toUtf8() + '\n';
        }
        writeAll(path("photos.txt"), list);
        // To GNU parallel the host ":" is this machine, used without SSH.
        writeAll(path("hosts.txt"), ":\n");
    }

    void hostsScriptRunsAsWritten()
    {
        const QString script = indentedBlock(manyMachinesSection(), QStringLiteral("#!/bin/bash"));
        QVERIFY2(script.contains(u"parallel --ssh quillmark-ssh -M "), "no quillmark-hosts script in the README's \"Thousands of photos\"");
        // On the host ":" parallel copies no files, so a run here would look the same without the
        // transfer options. That is why their presence is checked in the script's text.
        for (const char* option : {"--sshloginfile", "--transferfile", "--return", "--cleanup", "--filter-hosts", "--retries", "RSYNC_OLD_ARGS=1"})
            QVERIFY2(script.contains(QLatin1String(option)), option);
        writeAll(path("quillmark-hosts"), script.toUtf8());

        const Run run = runShell(dir_.path(), QStringLiteral("bash quillmark-hosts"), converterFolder());
        COMPARE_EXIT(run, 0);
        // Named after the photos' paths as the list gives them.
        const QStringList expected{"p0.png.png", "p0.png.txt", "p1.png.png", "p1.png.txt",
                                   "p2.png.png", "p2.png.txt", "p3.png.png", "p3.png.txt"};
        // The full listing is compared, so a stray file fails as surely as a missing one.
        QCOMPARE(filesIn(path("art/photos")), expected);

        // The converter's own batch gives the same files.
        const Run batch = runShell(dir_.path(), QStringLiteral("quillmark-convert --output-dir own --format png,txt photos"),
                                   converterFolder());
        QCOMPARE(batch.exitCode, 0);
        // The batch was given the folder `photos`, and its names start below that folder:
        // art/photos/p1.png.png is compared with own/p1.png.png.
        for (const QString& file : expected)
            QVERIFY2(readAll(path("art/photos/" + file)) == readAll(path("own/" + file)), qPrintable(file));

        // The job log: a header and one line per photo, each ended well.
        const QStringList log = QString::fromUtf8(readAll(path("batch.log"))).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(log.size(), 5);
        // `mid(1)` drops the header. Columns count from 0, so 6 is the seventh; on a line that is
        // too short `value` gives an empty string, which fails the comparison instead of reading
        // out of range.
        for (const QString& line : log.mid(1))
            QCOMPARE(line.split(u'\t').value(6), QStringLiteral("0")); // Exitval

        // Run again, it converts only what has no current art: missing outputs, and a photo newer
        // than its art.
        QVERIFY(QFile::remove(path("art/photos/p2.png.txt")));
        // p2 has lost one of its two files and p3 both, so half-missing art is covered as well as
        // art missing altogether.
        QVERIFY(QFile::remove(path("art/photos/p3.png.png")));
        QVERIFY(QFile::remove(path("art/photos/p3.png.txt")));
        for (const char* art : {"art/photos/p1.png.png", "art/photos/p1.png.txt"}) { // made an hour ago
            QFile file(path(art));
            // `setFileTime` needs an open file, and ReadWrite opens it without emptying it, so the
            // old art keeps its contents.
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Dating the art back makes it clearly older than the photo saved next, without
            // waiting for the file system's clock to move on.
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        QVERIFY(fixtures::gradient(33, 21).save(path("photos/p1.png"))); // replaced since
        const Run again = runShell(dir_.path(), QStringLiteral("bash quillmark-hosts"), converterFolder());
        COMPARE_EXIT(again, 0);
        for (const char* photoName : {"p1.png", "p2.png", "p3.png"})
            QVERIFY2(again.err.contains(QByteArray("photos/") + photoName + " -> "), again.err.constData());
        QVERIFY2(!again.err.contains("p0.png"), again.err.constData()); // it has its art: not run again
        QCOMPARE(filesIn(path("art/photos")), expected);
        // p3's photo has not changed, so the first batch's art still serves for comparison. p1's
        // photo has, so it is converted afresh below.
        QCOMPARE(readAll(path("art/photos/p3.png.png")), readAll(path("own/p3.png.png")));
        const Run p1 = runShell(dir_.path(), QStringLiteral("quillmark-convert -o p1-now.png photos/p1.png"), converterFolder());
        QCOMPARE(p1.exitCode, 0);
        QCOMPARE(readAll(path("art/photos/p1.png.png")), readAll(path("p1-now.png")));

        // A photo that cannot be read: the run ends with 1 and names it.
        writeAll(path("photos/broken.png"), "not a picture");
        writeAll(path("photos.txt"), readAll(path("photos.txt")) + "photos/broken.png\n");
        const Run broken = runShell(dir_.path(), QStringLiteral("bash quillmark-hosts"), converterFolder());
        QCOMPARE(broken.exitCode, 1);
        QVERIFY2(broken.err.contains("quillmark-hosts: no art for photos/broken.png\n"), broken.err.constData());
        // The four good photos must not be reported along with the broken one.
        QCOMPARE(broken.err.count("no art for"), 1);
    }

    // Two camera folders each with an IMG_0001.jpg, one photo per job: the one that failed at first
    // gets its own art when the script runs again, never the other's.
    void twinCameraFoldersBothGetTheirArt()
    {
        QVERIFY(QDir(dir_.path()).mkpath("cameras/dcim/100CANON"));
        QVERIFY(QDir(dir_.path()).mkpath("cameras/dcim/101CANON"));
        QVERIFY(fixtures::gradient(40, 30).save(path("cameras/dcim/100CANON/IMG_0001.jpg"), "jpg"));
        writeAll(path("cameras/dcim/101CANON/IMG_0001.jpg"), "not yet a photo");
        writeAll(path("cameras/photos.txt"), "dcim/100CANON/IMG_0001.jpg\ndcim/101CANON/IMG_0001.jpg\n");
        writeAll(path("cameras/hosts.txt"), ":\n");
        writeAll(path("cameras/quillmark-hosts"), indentedBlock(manyMachinesSection(), QStringLiteral("#!/bin/bash")).toUtf8());
        const Run first = runShell(path("cameras"), QStringLiteral("bash quillmark-hosts"), converterFolder());
        QVERIFY(first.exitCode != 0);
        QVERIFY2(first.err.contains("no art for dcim/101CANON/IMG_0001.jpg\n"), first.err.constData());
        QVERIFY(!QFile::exists(path("cameras/art/dcim/101CANON/IMG_0001.jpg.png")));

        // Width and height are swapped against the other camera's photo, so the two arts differ
        // and a mix-up can be seen.
        QVERIFY(fixtures::gradient(30, 40).save(path("cameras/dcim/101CANON/IMG_0001.jpg"), "jpg"));
        const Run again = runShell(path("cameras"), QStringLiteral("bash quillmark-hosts"), converterFolder());
        COMPARE_EXIT(again, 0);
        QVERIFY2(again.err.contains("101CANON/IMG_0001.jpg -> art/dcim/101CANON/IMG_0001.jpg.png"), again.err.constData());
        QVERIFY2(!again.err.contains("100CANON"), again.err.constData()); // it had its art
        const Run own = runShell(path("cameras"), QStringLiteral("quillmark-convert --output-dir own --format png,txt "
                                                                 "dcim/100CANON/IMG_0001.jpg dcim/101CANON/IMG_0001.jpg"),
                                 converterFolder());
        COMPARE_EXIT(own, 0);
        for (const char* file : {"dcim/100CANON/IMG_0001.jpg.png", "dcim/100CANON/IMG_0001.jpg.txt",
                                 "dcim/101CANON/IMG_0001.jpg.png", "dcim/101CANON/IMG_0001.jpg.txt"}) {
            const QByteArray art = readAll(path("cameras/art/") + QLatin1String(file));
            // Without the check for emptiness, two empty results would pass as equal.
            QVERIFY2(!art.isEmpty() && art == readAll(path("cameras/own/") + QLatin1String(file)), file);
        }
        // If both photos gave the same text, the comparisons above could not tell one's art from
        // the other's.
        QVERIFY(readAll(path("cameras/art/dcim/100CANON/IMG_0001.jpg.txt"))
                != readAll(path("cameras/art/dcim/101CANON/IMG_0001.jpg.txt")));
    }

    void kubernetesJobGivesEveryPhotoItsArt()
    {
        const QString manifest = QStringLiteral(QUILLMARK_SOURCE_DIR "/deploy/quillmark-convert-job.yaml");
        QVERIFY2(manyMachinesSection().contains(u"deploy/quillmark-convert-job.yaml"), "the README names the manifest");
        QProcess python;
        // Qt has no YAML reader, so Python, with its yaml module, turns the manifest into JSON. If
        // that module is missing, the exit code below is not 0.
        python.start(QStringLiteral("python3"), {QStringLiteral("-c"),
                                                 QStringLiteral("import json, sys, yaml; "
                                                                "print(json.dumps(yaml.safe_load(open(sys.argv[1]))))"),
                                                 manifest});
        QVERIFY(python.waitForFinished(60000));
        QCOMPARE(python.exitCode(), 0);
        const QJsonObject job = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
        QCOMPARE(job.value(u"kind").toString(), QStringLiteral("Job"));
        const QJsonObject jobBody = job.value(u"spec").toObject(); // Kubernetes' own field names
        // In this mode Kubernetes gives each completion its own JOB_COMPLETION_INDEX, counted from
        // 0.
        QCOMPARE(jobBody.value(u"completionMode").toString(), QStringLiteral("Indexed"));
        const QJsonObject podBody = jobBody.value(u"template").toObject().value(u"spec").toObject();
        const QJsonArray containers = podBody.value(u"containers").toArray();
        QCOMPARE(containers.size(), 1);
        const QJsonObject container = containers.first().toObject();
        // The test starts the script with /bin/sh itself, so the manifest has to name the same
        // shell.
        QCOMPARE(container.value(u"command").toArray().first().toString(), QStringLiteral("/bin/sh"));
        const QString script = container.value(u"args").toArray().first().toString();
        QVERIFY2(script.contains(u"JOB_COMPLETION_INDEX"), qPrintable(script));
        QString slice;
        for (const QJsonValue& variable : container.value(u"env").toArray())
            if (variable.toObject().value(u"name").toString() == u"SLICE")
                slice = variable.toObject().value(u"value").toString();
        // `toString` gives an empty string for a JSON number, so this also requires the value to
        // be quoted in the YAML, as Kubernetes wants for environment values.
        QCOMPARE(slice, QStringLiteral("1000"));

        // The script as a completion runs it, for indexes 0, 1 and 2 with slices of 4 lines, on 11
        // photos: the same names in two folders and in two slices, a space, a non-ASCII letter.
        QTemporaryDir data;
        QVERIFY(data.isValid());
        // Four photos in a, four in b and three in c: with slices of 4 lines the last slice is a
        // short one.
        const QStringList photos{"photos/a/p0001.png", "photos/a/p0002.png", "photos/a/x y.png",
                                 "photos/a/été.png",   "photos/b/p0001.png", "photos/b/p0002.png",
                                 "photos/b/x y.png",   "photos/b/été.png",   "photos/c/p0001.png",
                                 "photos/c/q.png",     "photos/c/r.png"};
        QByteArray list;
        for (int i = 0; i < photos.size(); ++i) {
            QVERIFY(QDir(data.path()).mkpath(QFileInfo(photos[i]).path()));
            // The arguments run from 20 and 12 to 50 and 22, different for each photo, so that art
            // swapped between photos of the same name shows.
            QVERIFY(fixtures::gradient(20 + 3 * i, 12 + i).save(data.filePath(photos[i])));
            list += photos[i].toUtf8() + '\n';
        }
        writeAll(data.filePath("photos.txt"), list);
        for (int index = 0; index < 3; ++index) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("PATH"), converterFolder() + u':' + environment.value(QStringLiteral("PATH")));
            environment.insert(QStringLiteral("JOB_COMPLETION_INDEX"), QString::number(index));
            // The manifest's 1000 would put all 11 photos into the first slice.
            environment.insert(QStringLiteral("SLICE"), QStringLiteral("4"));
            environment.insert(QStringLiteral("DATA"), data.path());
            const Run run = runProgram(QStringLiteral("/bin/sh"), data.path(), {QStringLiteral("-c"), script}, environment);
            COMPARE_EXIT(run, 0);
            QVERIFY2(QFileInfo::exists(data.filePath(QStringLiteral("art/report-%1.jsonl").arg(index))), "a report per slice");
        }
        for (const QString& photo : photos) {
            const QString stem = QStringLiteral("art/") + photo;
            // The quotes keep "x y.png" one word for the shell.
            const Run own = runShell(data.path(), QStringLiteral("quillmark-convert -o own.png --txt own.txt '%1'").arg(photo), converterFolder());
            QCOMPARE(own.exitCode, 0);
            QVERIFY2(readAll(data.filePath(stem + ".png")) == readAll(data.filePath("own.png")), qPrintable(stem + ".png"));
            QVERIFY2(readAll(data.filePath(stem + ".txt")) == readAll(data.filePath("own.txt")), qPrintable(stem + ".txt"));
            // Removed each time, so that a later conversion that writes nothing cannot pass with
            // the files of the one before.
            QVERIFY(QFile::remove(data.filePath("own.png")) && QFile::remove(data.filePath("own.txt")));
        }

        // A photo that cannot be read fails its completion, and the converter names it.
        writeAll(data.filePath("photos/c/broken.png"), "not a picture");
        // The broken photo is the twelfth line, index 11, and 11 / 4 = 2, so it falls to
        // completion 2, the one run below.
        writeAll(data.filePath("photos.txt"), list + "photos/c/broken.png\n");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), converterFolder() + u':' + environment.value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("JOB_COMPLETION_INDEX"), QStringLiteral("2"));
        environment.insert(QStringLiteral("SLICE"), QStringLiteral("4"));
        environment.insert(QStringLiteral("DATA"), data.path());
        const Run broken = runProgram(QStringLiteral("/bin/sh"), data.path(), {QStringLiteral("-c"), script}, environment);
        QVERIFY(broken.exitCode != 0);
        QVERIFY2(broken.err.contains("photos/c/broken.png"), broken.err.constData());
    }
};

// The guiless main makes a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(ManyMachinesTest)
#include "test_many_machines.moc"
