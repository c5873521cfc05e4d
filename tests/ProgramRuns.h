#pragma once
// Running our programs (or a shell) as a user runs them, for the tests that drive them end to end,
// and the file helpers those tests share.
#include <QFile>
#include <QProcess>
#include <QTest>

struct Run {
    int exitCode = -1; // -1: it did not exit by itself within the time
    QByteArray out;
    QByteArray err;
};

inline QProcessEnvironment environmentWithout(const QStringList& names)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : names)
        environment.remove(name);
    return environment;
}

// Runs `program` in `folder` with `environment`, and `input` on its standard input.
inline Run runProgram(const QString& program, const QString& folder, const QStringList& arguments,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                      const QByteArray& input = {})
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    Run run;
    if (process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Compares the exit status, and on a mismatch shows what the program wrote to stderr: a sanitizer's
// report or a message nobody expected is then in the test's own output.
#define COMPARE_EXIT(run, expected)                                                                \
    do {                                                                                           \
        if ((run).exitCode != (expected))                                                          \
            qWarning("the program's stderr:\n%s", (run).err.constData());                          \
        QCOMPARE((run).exitCode, (expected));                                                      \
    } while (false)

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}
