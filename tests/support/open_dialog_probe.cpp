// The open dialog as both input screens show it, on its own: prints the path the user took, or
// "cancelled". For the test that drives the desktop's real dialog.
// Usage: open_dialog_probe FOLDER
#include "PhotoPicking.h"
#include "QtPlatform.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: open_dialog_probe FOLDER\n");
        return 2;
    }
    quill::QtPlatform platform(quill::argumentsAsTyped(argc, argv));
    const std::optional<QString> chosen =
        platform.openFileName(QString::fromUtf16(quill::kPhotoFilter), QString::fromLocal8Bit(argv[1]));
    std::printf("%s\n", chosen ? qPrintable(*chosen) : "cancelled");
    return 0;
}
