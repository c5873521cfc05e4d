// Writes every hostile JPEG of the test generator into a folder, for lying-photo-bench.sh:
//   write_hostile_jpegs FOLDER
#include "HostileFiles.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_hostile_jpegs FOLDER\n");
        return 2;
    }
    // The folder must already exist: nothing here creates it, and opening the first file fails
    // otherwise.
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const hostile::HostileFile& file : hostile::jpegFiles()) {
        QFile out(folder.filePath(file.name + "." + file.suffix));
        // A short write counts as a failure too, since write() returns the bytes accepted or -1.
        // The first failure ends the run, leaving earlier files in place.
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size()) {
            std::fprintf(stderr, "write_hostile_jpegs: cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
    }
    return 0;
}
