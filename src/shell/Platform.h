#pragma once

#include <QMargins>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QWidget;

namespace quill {

// Everything the screens ask of the desktop: file dialogs, the message box, a few system facts and
// the web browser. The program talks to the desktop only through this, so tests can stand in for
// the user.
class Platform {
public:
    virtual ~Platform() = default;

    // Filters are given as "description|pattern;pattern", the way the screens state them.
    // Both return the chosen full path, or nothing when the user cancels.
    virtual std::optional<QString> openFileName(const QString& filter, const QString& initialFolder) = 0;
    // The name field starts empty; the dialog neither adds an extension nor asks about overwriting.
    virtual std::optional<QString> saveFileName(const QString& filter, const QString& initialFolder) = 0;

    // A modal message with an error icon and a single OK button.
    virtual void messageBox(const QString& text, const QString& caption) = 0;

    // The user's Pictures folder; empty when it cannot be determined.
    virtual QString picturesFolder() = 0;
    // The primary screen's size in pixels.
    virtual QSize screenSize() = 0;
    // The frame the window manager will draw around `window` once it is maximised, asked before
    // the window is first shown. None where no window manager says.
    virtual QMargins maximisedFrame(const QWidget& window)
    {
        Q_UNUSED(window);
        return {};
    }
    // Hands the address to the system's web browser without waiting; failures are silent.
    virtual void openWebAddress(const QUrl& address) = 0;
    // The program's command line: its own path first, then its arguments, each in full Unicode.
    virtual QStringList commandLine() = 0;
};

// The platform in use. The entry routine installs the real one; tests install their own.
Platform& platform();
void setPlatform(Platform* platform);

} // namespace quill
