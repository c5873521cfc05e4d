// Writes every hostile class into the folder given, as NAME.SUFFIX: for the lying-photo
// benchmark and for trying a file by hand. Prints one line for each, "NAME.SUFFIX COST" (liar,
// honest-bomb or plain), so that the benchmark knows which budget a file has. With --honest-gif
// SIDE FILE, one GIF of SIDE x SIDE pixels that truly holds them all (the memory benchmark's).
#include "HostileFiles.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--honest-gif") == 0) {
        std::FILE* file = std::fopen(argv[3], "wb");
        const QByteArray gif = hostile::honestGifBomb(atoi(argv[2]), atoi(argv[2]));
        const bool written = file != nullptr && std::fwrite(gif.constData(), 1, size_t(gif.size()), file) == size_t(gif.size());
        return file != nullptr && std::fclose(file) == 0 && written ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_hostile_files FOLDER | --honest-gif SIDE FILE\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (!hostile::writeAllFiles(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "write_hostile_files: cannot write into %s\n", argv[1]);
        return 1;
    }
    for (const hostile::HostileFile& file : hostile::allFiles()) {
        const char* cost = file.cost == hostile::Cost::Liar ? "liar" : file.cost == hostile::Cost::HonestBomb ? "honest-bomb" : "plain";
        std::printf("%s.%s %s\n", qPrintable(file.name), qPrintable(file.suffix), cost);
    }
    return 0;
}
