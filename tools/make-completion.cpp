// Writes the bash completion of quillmark-convert, made from its table of options, to the file named.
#include "Completion.h"

#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make-completion FILE\n", stderr);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(quill::bashCompletion().toUtf8()) < 0 || !file.flush()) {
        std::fprintf(stderr, "make-completion: %s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
