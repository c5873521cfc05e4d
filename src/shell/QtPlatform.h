#pragma once

#include "Platform.h"

namespace quill {

// The desktop as Qt offers it: Qt's file dialogs and message box, QStandardPaths, QScreen and
// QDesktopServices, and the command line as QCoreApplication parsed it.
class QtPlatform final : public Platform {
public:
    std::optional<QString> openFileName(const QString& filter, const QString& initialFolder) override;
    std::optional<QString> saveFileName(const QString& filter, const QString& initialFolder) override;
    void messageBox(const QString& text, const QString& caption) override;
    QString picturesFolder() override;
    QSize screenSize() override;
    void openWebAddress(const QUrl& address) override;
    QStringList commandLine() override;
};

// "description|pattern;pattern" as Qt's name filter "description (pattern pattern)".
QString qtNameFilter(const QString& filter);

} // namespace quill
