// Writes every hostile class into the folder given, as NAME.SUFFIX: for the lying-photo
// benchmark and for trying a file by hand.
#include "HostileFiles.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_hostile_files FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (!hostile::writeAllFiles(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "write_hostile_files: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
