/*
 * Judges from environment variables alone whether a window system can be expected, and holds the
 * fixed texts for a missing display and for the usage request.
 */
#include "DisplayCheck.h"

#include <QtGlobal>

namespace quill {

bool displayAvailable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // An empty value counts as unset. One variable is enough, so QT_QPA_PLATFORM=offscreen passes
    // without a display; no connection is tried, so a DISPLAY naming a dead server passes too.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#else
    // Other systems, macOS included, pass without consulting the environment.
    return true;
#endif
}

QString noDisplayMessage()
{
    return QStringLiteral(
        "quillmark: this is a desktop program and needs a display, but neither DISPLAY nor\n"
        "WAYLAND_DISPLAY is set.\n"
        "To convert photos without a display, use quillmark-convert, for example:\n"
        "  quillmark-convert photo.jpg -o art.jpg --txt art.txt\n"
        "  quillmark-convert --model colour photo.jpg -o art.jpg\n"
        "See 'quillmark-convert --help' for every option.\n");
}

QString desktopUsage()
{
    return QStringLiteral(
        "Usage: quillmark [PHOTO]\n"
        "       quillmark --help | --version\n"
        "Turns a photo into a picture drawn with characters, on the desktop. PHOTO is opened at start.\n"
        "\n"
        "  --help     this text\n"
        "  --version  the version\n"
        "\n"
        "To convert photos without a display, use quillmark-convert (see 'quillmark-convert --help').\n");
}

} // namespace quill
