#include "Application.h"

#include "ErrorDisplay.h"
#include "ScreenPictures.h"

namespace quill {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Quillmark"));
    // Only closing the start screen ends the program; hiding windows never does.
    setQuitOnLastWindowClosed(false);
    setWindowIcon(programIcon());
    // Ties the windows to the installed quillmark.desktop entry (its icon and name on Wayland).
    setDesktopFileName(QStringLiteral("quillmark"));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportHandlerError(std::current_exception());
        return false;
    }
}

} // namespace quill
