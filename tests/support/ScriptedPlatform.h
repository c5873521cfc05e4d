#pragma once

#include "Platform.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The desktop as a script: dialogs answer from queues, and every call is recorded.
class ScriptedPlatform final : public quill::Platform {
public:
    struct DialogCall {
        QString filter;
        QString initialFolder;
    };
    struct Message {
        QString text;
        QString caption;
    };

    // Answers in order; std::nullopt is a cancel. A dialog with no answer left cancels and is
    // counted in `unansweredDialogs`.
    QList<std::optional<QString>> openAnswers;
    QList<std::optional<QString>> saveAnswers;

    QList<DialogCall> openCalls;
    QList<DialogCall> saveCalls;
    QList<Message> messages;
    QList<QUrl> openedAddresses;
    int unansweredDialogs = 0;

    QString pictures = QStringLiteral("/home/user/Pictures");
    QSize screen = QSize(1920, 1080);
    // The frame the window manager puts around a maximised window.
    QMargins frame;
    // The program's name, then its arguments.
    QStringList arguments = {QStringLiteral("quillmark")};
    // Runs when a message box is shown (the box itself is modal in the real program).
    std::function<void(const Message&)> onMessage;

    std::optional<QString> openFileName(const QString& filter, const QString& initialFolder) override;
    std::optional<QString> saveFileName(const QString& filter, const QString& initialFolder) override;
    void messageBox(const QString& text, const QString& caption) override;
    QString picturesFolder() override { return pictures; }
    QSize screenSize() override { return screen; }
    QMargins maximisedFrame(const QWidget&) override { return frame; }
    void openWebAddress(const QUrl& address) override { openedAddresses += address; }
    QStringList commandLine() override { return arguments; }
};

// Installs a fresh ScriptedPlatform for the lifetime of this object.
class ScopedScriptedPlatform {
public:
    ScopedScriptedPlatform() { quill::setPlatform(&platform); }
    ~ScopedScriptedPlatform() { quill::setPlatform(nullptr); }
    ScriptedPlatform platform;
};
