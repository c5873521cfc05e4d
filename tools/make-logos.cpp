// Draws the two logo pictures stamped into every result: "Quillmark" in grey on transparency,
// red = green = blue = 128 (colour-text model) and 230 (text-only model).
// Usage: make-logos OUTPUT_FOLDER
#include "Fonts.h"
#include "LogoStamp.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace {

QImage drawLogo(int grey)
{
    QImage logo(quill::kLogoSize, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it is cleared before anything is drawn.
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont title = quill::measuringFont(64);
    painter.setFont(title);
    painter.setPen(QColor(grey, grey, grey));
    // The title's box covers rows 8 to 91 and the tagline's rows 90 to 123, so the boxes share two
    // rows.
    painter.drawText(QRect(0, 8, quill::kLogoSize.width(), 84), Qt::AlignCenter, QStringLiteral("Quillmark"));
    QFont tagline = quill::measuringFont(20);
    painter.setFont(tagline);
    painter.drawText(QRect(0, 90, quill::kLogoSize.width(), 34), Qt::AlignCenter, QStringLiteral("text art"));
    return logo;
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the application object, which picks its platform plugin as it is built; offscreen
    // needs no display, and a value already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Drawing text needs this object; it also takes Qt's own options out of argc and argv, so the
    // count below sees only the rest.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-logos OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Saving creates no folders, and a failed first save skips the second logo.
    const bool written = drawLogo(128).save(folder.filePath(QStringLiteral("colour-text-logo.png")))
                         && drawLogo(230).save(folder.filePath(QStringLiteral("text-only-logo.png")));
    if (!written) {
        std::fprintf(stderr, "make-logos: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
