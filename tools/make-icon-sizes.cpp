// Makes the program icon at the sizes a desktop asks for, from the largest one: each size is the
// icon reduced smoothly, saved as FOLDER/NxN/quillmark.png. Run by the build (packaging/).
// Usage: make-icon-sizes ICON.png FOLDER SIZE...
#include <QDir>
#include <QImage>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fputs("usage: make-icon-sizes ICON.png FOLDER SIZE...\n", stderr);
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]));
    if (icon.isNull()) {
        std::fprintf(stderr, "make-icon-sizes: cannot read %s\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QByteArray(argv[i]).toInt(&ok);
        if (!ok || size < 1 || size > icon.width()) {
            std::fprintf(stderr, "make-icon-sizes: bad size %s\n", argv[i]);
            return 2;
        }
        const QString folder = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/%1x%1").arg(size);
        const QString path = folder + QStringLiteral("/quillmark.png");
        const QImage scaled = icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!QDir().mkpath(folder) || !scaled.save(path, "PNG")) {
            std::fprintf(stderr, "make-icon-sizes: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
