#pragma once

#include "Platform.h"

namespace quill {

// The desktop as Qt offers it: Qt's file dialogs and message box, QStandardPaths, QScreen,
// QDesktopServices and the window manager, and the command line as the user typed it.
class QtPlatform final : public Platform {
public:
    explicit QtPlatform(QStringList commandLine) : commandLine_(std::move(commandLine)) {}

    std::optional<QString> openFileName(const QString& filter, const QString& initialFolder) override;
    std::optional<QString> saveFileName(const QString& filter, const QString& initialFolder) override;
    void messageBox(const QString& text, const QString& caption) override;
    QString picturesFolder() override;
    QSize screenSize() override;
    QMargins maximisedFrame(const QWidget& window) override;
    void openWebAddress(const QUrl& address) override;
    QStringList commandLine() override { return commandLine_; }

private:
    QStringList commandLine_;
};

// The program's arguments exactly as typed, its own name first: Qt's options such as -reverse
// count as arguments, as anything else does.
QStringList argumentsAsTyped(int argc, const char* const* argv);

// How a file dialog compares names with the filter's patterns. Qt's own dialog ignores case, as the
// original platform's did; GTK's dialog (GNOME's Qt theme) and the desktop portal do not.
enum class PatternCase { AsGiven, EveryCase };

// "description|pattern;pattern" as Qt's name filter "description (pattern pattern)"; with
// EveryCase each pattern's letters match both cases ("*.Jpg" as "*.[Jj][Pp][Gg]").
QString qtNameFilter(const QString& filter, PatternCase patternCase = PatternCase::AsGiven);

} // namespace quill
