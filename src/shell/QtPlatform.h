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

// "description|pattern;pattern" as Qt's name filter "description (pattern pattern)".
QString qtNameFilter(const QString& filter);

} // namespace quill
