#pragma once

#include <QList>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>

// One X server (Xvfb) with a real window manager (openbox) for the tests that check what the
// window manager is told and does, and the windows on it as the window manager manages them.
// Input goes through xdotool, as from a user.
class XSession {
public:
    // One managed top-level window as the window manager sees it.
    struct Window {
        unsigned long id = 0;
        QString name;
        QRect client; // in root coordinates
        QRect frame;  // the client with the window manager's frame extents around it
        std::optional<QSize> minimumSize;
        std::optional<QSize> maximumSize;
        QStringList state;          // _NET_WM_STATE atoms
        QStringList allowedActions; // _NET_WM_ALLOWED_ACTIONS atoms
        QString type;               // the first _NET_WM_WINDOW_TYPE atom
        unsigned long transientFor = 0;
    };

    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Starts Xvfb at `screen` and openbox on it; false (with `error()`) when either fails.
    bool start(QSize screen);
    QString error() const { return error_; }
    QSize screen() const { return screen_; }
    // The environment for a program shown on this server.
    QProcessEnvironment environment() const;

    // The managed windows, bottom of the stack first.
    QList<Window> windows();
    unsigned long activeWindow();
    // Whether the server's keyboard focus is in `window` (it or a window inside it): where keys
    // typed now go. The window manager names the active window before or after it moves the focus.
    bool hasKeyboardFocus(unsigned long window);
    // Waits up to `milliseconds` for a managed window that `matches`; the last one in stacking order.
    std::optional<Window> waitFor(const std::function<bool(const Window&)>& matches, int milliseconds = 20000);
    // Waits until no managed window `matches`.
    bool waitForNone(const std::function<bool(const Window&)>& matches, int milliseconds = 20000);
    // Waits until `condition` holds, polling.
    static bool waitUntil(const std::function<bool()>& condition, int milliseconds = 20000);
    // Where `window` is in the stack (0 = bottom); -1 when it is not managed.
    int stackingIndex(unsigned long window);

    // Asks the window manager to take the maximised state back, as a user restoring the window.
    void restore(unsigned long window);

    // xdotool: a click at (x, y) of the client area, keys to the focused window, typed text.
    void click(const Window& window, QPoint at);
    void keys(const QStringList& keys);
    void type(const QString& text);
    // What the owner of the clipboard gives for `target` ("UTF8_STRING", "image/png", ...); empty
    // when it gives nothing (or sends it in pieces, which this does not read).
    QByteArray clipboard(const char* target);
    // The whole screen as a PNG file.
    void screenshot(const QString& path);

private:
    bool run(const QString& program, const QStringList& arguments);

    QString display_;
    QSize screen_;
    QString error_;
    QTemporaryDir home_;
    QProcess server_;
    QProcess windowManager_;
    void* connection_ = nullptr; // Display*
};
