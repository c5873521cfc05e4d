// The README's recipes for many machines: its GNU parallel command run as it stands (this machine
// as its one host), and the Kubernetes Job beside it.
#include "Fixtures.h"
#include "ProgramRuns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The README's section on many machines.
QString manyMachinesSection()
{
    const QString readme = QString::fromUtf8(readAll(QStringLiteral(QUILLMARK_SOURCE_DIR "/README.md")));
    const qsizetype start = readme.indexOf(u"## Thousands of photos");
    const qsizetype end = readme.indexOf(u"\n## ", start + 1);
    return start < 0 ? QString() : readme.mid(start, end - start);
}

// The indented line of the section that starts with `program`.
QString commandLine(const QString& section, const QString& program)
{
    for (const QString& line : section.split(u'\n'))
        if (line.startsWith(QStringLiteral("    ") + program + u' '))
            return line.trimmed();
    return {};
}

Run runShell(const QString& folder, const QString& command, const QString& pathFirst)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), pathFirst + u':' + environment.value(QStringLiteral("PATH")));
    return runProgram(QStringLiteral("/bin/sh"), folder, {QStringLiteral("-c"), command}, environment);
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class ManyMachinesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    QString converterFolder() const { return QFileInfo(QStringLiteral(QUILLMARK_CONVERTER)).absolutePath(); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(QDir(dir_.path()).mkdir("photos"));
        QByteArray list;
        for (int i = 0; i < 4; ++i) {
            const QString name = QStringLiteral("photos/p%1.png").arg(i);
            QVERIFY(fixtures::gradient(40 + 10 * i, 30).save(path(name)));
            list += name.toUtf8() + '\n';
        }
        writeAll(path("photos.txt"), list);
        writeAll(path("hosts.txt"), ":\n");
    }

    void parallelRecipeRunsAsWritten()
    {
        const QString command = commandLine(manyMachinesSection(), QStringLiteral("parallel"));
        QVERIFY2(!command.isEmpty(), "no parallel command in the README's \"Thousands of photos\"");
        for (const char* option : {"--sshloginfile", "--transferfile", "--return", "--joblog"})
            QVERIFY2(command.contains(QLatin1String(option)), option);

        const Run run = runShell(dir_.path(), command, converterFolder());
        if (run.exitCode != 0)
            qWarning("%s", run.err.constData());
        QCOMPARE(run.exitCode, 0);
        // Named after the photos' paths as the list gives them.
        const QStringList expected{"p0.png.png", "p0.png.txt", "p1.png.png", "p1.png.txt",
                                   "p2.png.png", "p2.png.txt", "p3.png.png", "p3.png.txt"};
        QCOMPARE(filesIn(path("art/photos")), expected);

        // The converter's own batch gives the same files.
        const Run batch = runShell(dir_.path(), QStringLiteral("quillmark-convert --output-dir own --format png,txt photos"),
                                   converterFolder());
        QCOMPARE(batch.exitCode, 0);
        for (const QString& file : expected)
            QVERIFY2(readAll(path("art/photos/" + file)) == readAll(path("own/" + file)), qPrintable(file));

        // The job log: a header and one line per photo, each ended well.
        const QStringList log = QString::fromUtf8(readAll(path("batch.log"))).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(log.size(), 5);
        for (const QString& line : log.mid(1))
            QCOMPARE(line.split(u'\t').value(6), QStringLiteral("0")); // Exitval

        // Run again, it resumes: nothing left to do, nothing written again.
        QVERIFY(QFile::remove(path("art/photos/p2.png.txt")));
        QVERIFY(QFile::remove(path("art/photos/p3.png.png")));
        QVERIFY(QFile::remove(path("art/photos/p3.png.txt")));
        {
            // The job of p3 as if it had failed: --resume-failed runs it again.
            QStringList lines = QString::fromUtf8(readAll(path("batch.log"))).split(u'\n');
            for (QString& line : lines) {
                QStringList fields = line.split(u'\t');
                if (fields.size() > 8 && fields.last().endsWith(u"p3.png")) {
                    fields[6] = QStringLiteral("1");
                    line = fields.join(u'\t');
                }
            }
            writeAll(path("batch.log"), lines.join(u'\n').toUtf8());
        }
        const Run again = runShell(dir_.path(), command, converterFolder());
        QCOMPARE(again.exitCode, 0);
        QVERIFY2(again.err.contains("p3.png -> art/photos/p3.png.png, art/photos/p3.png.txt"), again.err.constData());
        QVERIFY2(!again.err.contains("p2.png"), again.err.constData()); // it ended well: not run again
        QCOMPARE(filesIn(path("art/photos")), (QStringList{"p0.png.png", "p0.png.txt", "p1.png.png", "p1.png.txt",
                                                            "p2.png.png", "p3.png.png", "p3.png.txt"}));
        QCOMPARE(readAll(path("art/photos/p3.png.png")), readAll(path("own/p3.png.png")));
    }

    // Two camera folders each with an IMG_0001.jpg, one photo per run: the one that failed at first
    // gets its own art when the failed jobs run again, never the other's.
    void twinCameraFoldersBothGetTheirArt()
    {
        const QString command = commandLine(manyMachinesSection(), QStringLiteral("parallel"));
        QVERIFY(QDir(dir_.path()).mkpath("cameras/dcim/100CANON"));
        QVERIFY(QDir(dir_.path()).mkpath("cameras/dcim/101CANON"));
        QVERIFY(fixtures::gradient(40, 30).save(path("cameras/dcim/100CANON/IMG_0001.jpg"), "jpg"));
        writeAll(path("cameras/dcim/101CANON/IMG_0001.jpg"), "not yet a photo");
        writeAll(path("cameras/photos.txt"), "dcim/100CANON/IMG_0001.jpg\ndcim/101CANON/IMG_0001.jpg\n");
        writeAll(path("cameras/hosts.txt"), ":\n");
        const Run first = runShell(path("cameras"), command, converterFolder());
        QVERIFY(first.exitCode != 0);
        QVERIFY(!QFile::exists(path("cameras/art/dcim/101CANON/IMG_0001.jpg.png")));

        QVERIFY(fixtures::gradient(30, 40).save(path("cameras/dcim/101CANON/IMG_0001.jpg"), "jpg"));
        const Run again = runShell(path("cameras"), command, converterFolder());
        COMPARE_EXIT(again, 0);
        QVERIFY2(again.err.contains("101CANON/IMG_0001.jpg -> art/dcim/101CANON/IMG_0001.jpg.png"), again.err.constData());
        const Run own = runShell(path("cameras"), QStringLiteral("quillmark-convert --output-dir own --format png,txt "
                                                                 "dcim/100CANON/IMG_0001.jpg dcim/101CANON/IMG_0001.jpg"),
                                 converterFolder());
        COMPARE_EXIT(own, 0);
        for (const char* file : {"dcim/100CANON/IMG_0001.jpg.png", "dcim/100CANON/IMG_0001.jpg.txt",
                                 "dcim/101CANON/IMG_0001.jpg.png", "dcim/101CANON/IMG_0001.jpg.txt"}) {
            const QByteArray art = readAll(path("cameras/art/") + QLatin1String(file));
            QVERIFY2(!art.isEmpty() && art == readAll(path("cameras/own/") + QLatin1String(file)), file);
        }
        QVERIFY(readAll(path("cameras/art/dcim/100CANON/IMG_0001.jpg.txt"))
                != readAll(path("cameras/art/dcim/101CANON/IMG_0001.jpg.txt")));
    }

    void kubernetesJobIsValidYamlWithTheSameCommand()
    {
        const QString parallel = commandLine(manyMachinesSection(), QStringLiteral("parallel"));
        static const QRegularExpression converterPart(QStringLiteral("(quillmark-convert [^{]*) \\{\\}"));
        const QString converter = converterPart.match(parallel).captured(1);
        QVERIFY2(!converter.isEmpty(), qPrintable(parallel));

        const QString manifest = QStringLiteral(QUILLMARK_SOURCE_DIR "/deploy/quillmark-convert-job.yaml");
        QVERIFY2(manyMachinesSection().contains(u"deploy/quillmark-convert-job.yaml"), "the README names the manifest");
        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral("-c"),
                                                 QStringLiteral("import json, sys, yaml; "
                                                                "print(json.dumps(yaml.safe_load(open(sys.argv[1]))))"),
                                                 manifest});
        QVERIFY(python.waitForFinished(60000));
        QCOMPARE(python.exitCode(), 0);
        const QJsonObject job = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
        QCOMPARE(job.value(u"kind").toString(), QStringLiteral("Job"));
        const QJsonObject jobBody = job.value(u"spec").toObject(); // Kubernetes' own field names
        QCOMPARE(jobBody.value(u"completionMode").toString(), QStringLiteral("Indexed"));
        const QJsonObject podBody = jobBody.value(u"template").toObject().value(u"spec").toObject();
        const QJsonArray containers = podBody.value(u"containers").toArray();
        QCOMPARE(containers.size(), 1);
        const QString script = containers.first().toObject().value(u"args").toArray().first().toString();
        QVERIFY2(script.contains(u"JOB_COMPLETION_INDEX"), qPrintable(script));
        QVERIFY2(script.contains(converter + u' '), qPrintable(converter));
    }
};

QTEST_GUILESS_MAIN(ManyMachinesTest)
#include "test_many_machines.moc"
