/*
 * Runs a private X display with a window manager, and lets a test watch and drive the windows on
 * it. start() launches the server, opens a connection of its own and then launches the window
 * manager; the window queries and the clipboard use that connection, so start() must have
 * succeeded first. Window state is read from the server at each call and not cached, which is why
 * the waits simply repeat a query until it fits. Input and screenshots go through separate
 * programs, which find the display through environment().
 */
#include "XSession.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The header includes no Xlib and keeps the connection as void*; this gives it back its type.
Display* asDisplay(void* connection)
{
    return static_cast<Display*>(connection);
}

// A window property of 32-bit items; empty when it is missing.
QList<unsigned long> property(Display* display, ::Window window, const char* name, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    QList<unsigned long> items;
    // A property that is missing or of another type still returns Success, but without items in
    // the expected format, hence the checks. The length limit counts 32-bit units, so at most 1024
    // items are read.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type, &actualType,
                           &format, &count, &left, &data) == Success
        && data && format == 32) {
        // Xlib hands over 32-bit items as C longs, eight bytes each on 64-bit Linux, so they must
        // not be read as 32-bit integers.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            items += values[i];
    }
    if (data)
        XFree(data);
    return items;
}

// Keeps the order and the count: an atom without a name gives an empty string.
QStringList atomNames(Display* display, const QList<unsigned long>& atoms)
{
    QStringList names;
    for (const unsigned long atom : atoms) {
        char* name = XGetAtomName(display, Atom(atom));
        names += QString::fromLatin1(name ? name : "");
        if (name)
            XFree(name);
    }
    return names;
}

// Prefers the UTF-8 title and falls back to the older WM_NAME. The result is empty when the window
// has neither.
QString windowName(Display* display, ::Window window)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    QString name;
    // 1024 units of 32 bits are 4096 bytes; a longer title is cut there.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &actualType, &format, &count, &left, &data)
            == Success
        && data && format == 8)
        name = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
    if (data)
        XFree(data);
    if (name.isEmpty()) {
        char* plain = nullptr;
        if (XFetchName(display, window, &plain) && plain) {
            name = QString::fromLocal8Bit(plain);
            XFree(plain);
        }
    }
    return name;
}

// Xlib's default handler ends the process on a protocol error. With this one the failed request
// just returns its failure, which the callers check.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0; // a window that went away between two requests
}

} // namespace

XSession::XSession() = default;

XSession::~XSession()
{
    if (connection_)
        XCloseDisplay(asDisplay(connection_));
    // The window manager goes before the server it is connected to. Each gets five seconds to end
    // by itself before it is killed, and the last wait collects it before its QProcess is
    // destroyed.
    for (QProcess* process : {&windowManager_, &server_}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(5000);
        }
    }
}

bool XSession::start(QSize screen)
{
    screen_ = screen;
    // The handler is global to the process, not tied to this connection.
    XSetErrorHandler(ignoreErrors);
    const QString geometry = QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height());
    // The first display number that is free.
    for (int number = 71; number < 200 && !connection_; ++number) {
        // A lock file or a socket means that another server has, or had, this number: with 71 in
        // use, 72 is looked at next.
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))
            || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            continue;
        display_ = QStringLiteral(":%1").arg(number);
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(QStringLiteral("Xvfb"), {display_, QStringLiteral("-screen"), QStringLiteral("0"), geometry,
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                               QStringLiteral("-noreset")});
        // A program that cannot be launched would fail for the other numbers too, so the search
        // ends here.
        if (!server_.waitForStarted(10000)) {
            error_ = QStringLiteral("Xvfb does not start: ") + server_.errorString();
            return false;
        }
        // A started process does not yet accept connections, so opening the display is tried until
        // it works.
        waitUntil([&] {
            connection_ = XOpenDisplay(display_.toLatin1().constData());
            return connection_ != nullptr || server_.state() == QProcess::NotRunning;
        });
        if (!connection_)
            server_.waitForFinished(5000); // taken meanwhile: try the next number
    }
    if (!connection_) {
        error_ = QStringLiteral("no display could be started");
        return false;
    }

    // environment() reads `display_`, so this must come after the loop has settled on a number.
    windowManager_.setProcessEnvironment(environment());
    windowManager_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    windowManager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!windowManager_.waitForStarted(10000)) {
        error_ = QStringLiteral("openbox does not start: ") + windowManager_.errorString();
        return false;
    }
    Display* display = asDisplay(connection_);
    // The window manager sets this root property once it has taken charge. Returning earlier could
    // let a test open a window that is not managed yet.
    const bool managing = waitUntil([&] {
        return !property(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).isEmpty();
    });
    if (!managing)
        error_ = QStringLiteral("openbox does not manage the display");
    return managing;
}

QProcessEnvironment XSession::environment() const
{
    // Starts from the inherited environment so that PATH and the like still find the programs.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display_);
    // Together with the xcb platform below, this keeps a Qt program on this server even when the
    // tests run in a Wayland session.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // No settings of the user's own desktop reach the window manager or the program.
    environment.insert(QStringLiteral("HOME"), home_.path());
    // An inherited XDG_CONFIG_HOME would take precedence over HOME, so replacing HOME alone is not
    // enough.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
    return environment;
}

QList<XSession::Window> XSession::windows()
{
    Display* display = asDisplay(connection_);
    // Sends what is buffered and waits until the server has handled it; False keeps queued events.
    XSync(display, False);
    const ::Window root = DefaultRootWindow(display);
    QList<Window> windows;
    // The list runs from bottom to top, and waitFor() and stackingIndex() rely on that order being
    // kept.
    for (const unsigned long id : property(display, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW)) {
        Window window;
        window.id = id;
        window.name = windowName(display, ::Window(id));
        XWindowAttributes attributes;
        // A window closed since the list was read is left out, as its geometry would be undefined.
        if (!XGetWindowAttributes(display, ::Window(id), &attributes))
            continue;
        int x = 0, y = 0;
        ::Window child = 0;
        // The position in the attributes is relative to the parent, which is usually the window
        // manager's frame, so the client's own corner is translated to root coordinates.
        XTranslateCoordinates(display, ::Window(id), root, 0, 0, &x, &y, &child);
        window.client = QRect(x, y, attributes.width, attributes.height);
        const QList<unsigned long> extents = property(display, ::Window(id), "_NET_FRAME_EXTENTS", XA_CARDINAL);
        // The extents come as left, right, top, bottom. A 400x300 client at (100, 100) with 1, 1,
        // 20, 5 gets a 402x325 frame at (99, 80). Without four values the frame equals the client.
        window.frame = extents.size() == 4 ? window.client.adjusted(-int(extents[0]), -int(extents[2]),
                                                                    int(extents[1]), int(extents[3]))
                                           : window.client;
        XSizeHints hints = {};
        long supplied = 0;
        if (XGetWMNormalHints(display, ::Window(id), &hints, &supplied)) {
            // The flags tell which hints the program has set; an unset one leaves the optional
            // empty, which differs from a size of zero.
            if (hints.flags & PMinSize)
                window.minimumSize = QSize(hints.min_width, hints.min_height);
            if (hints.flags & PMaxSize)
                window.maximumSize = QSize(hints.max_width, hints.max_height);
        }
        window.state = atomNames(display, property(display, ::Window(id), "_NET_WM_STATE", XA_ATOM));
        window.allowedActions = atomNames(display, property(display, ::Window(id), "_NET_WM_ALLOWED_ACTIONS", XA_ATOM));
        const QStringList types = atomNames(display, property(display, ::Window(id), "_NET_WM_WINDOW_TYPE", XA_ATOM));
        window.type = types.value(0);
        ::Window transientFor = 0;
        if (XGetTransientForHint(display, ::Window(id), &transientFor))
            window.transientFor = transientFor;
        windows += window;
    }
    return windows;
}

unsigned long XSession::activeWindow()
{
    Display* display = asDisplay(connection_);
    const QList<unsigned long> active = property(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    // 0 when the property is missing.
    return active.value(0);
}

// The focus may be on a child window inside the top-level one, so this climbs from the focused
// window through its parents until it meets `window` or the root.
bool XSession::hasKeyboardFocus(unsigned long window)
{
    Display* display = asDisplay(connection_);
    ::Window focus = None;
    int revertTo = 0;
    XGetInputFocus(display, &focus, &revertTo);
    const ::Window root = DefaultRootWindow(display);
    // PointerRoot (1) and None (0) are no window: keys then go by the pointer, or nowhere.
    while (focus != None && focus != PointerRoot && focus != root) {
        if (focus == ::Window(window))
            return true;
        ::Window rootReturn = None, parent = None;
        ::Window* children = nullptr;
        unsigned int count = 0;
        // Fails when the window has gone in the meantime; then the focus is not known to be inside
        // `window`.
        if (!XQueryTree(display, focus, &rootReturn, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        focus = parent;
    }
    return false;
}

std::optional<XSession::Window> XSession::waitFor(const std::function<bool(const Window&)>& matches, int milliseconds)
{
    std::optional<Window> found;
    waitUntil(
        [&] {
            const QList<Window> all = windows();
            // Searched from the top, so of several matches the uppermost wins. The result is a
            // copy from this poll and does not follow later changes; it stays empty on a timeout.
            for (auto it = all.rbegin(); it != all.rend(); ++it)
                if (matches(*it)) {
                    found = *it;
                    return true;
                }
            return false;
        },
        milliseconds);
    return found;
}

// Also true at once when no such window has appeared yet, so to see one close, wait for it to open
// first.
bool XSession::waitForNone(const std::function<bool(const Window&)>& matches, int milliseconds)
{
    return waitUntil(
        [&] {
            for (const Window& window : windows())
                if (matches(window))
                    return false;
            return true;
        },
        milliseconds);
}

// The condition is tested before the deadline, so it runs at least once even with 0 milliseconds.
// The thread sleeps between tests without handling Qt events, so a condition must not depend on
// this thread's event loop.
bool XSession::waitUntil(const std::function<bool()>& condition, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    for (;;) {
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(25);
    }
}

// Takes a new snapshot at each call, so two indexes compare reliably only while the stack stays as
// it is.
int XSession::stackingIndex(unsigned long window)
{
    const QList<Window> all = windows();
    for (int i = 0; i < all.size(); ++i)
        if (all[i].id == window)
            return i;
    return -1;
}

// The state of a mapped window belongs to the window manager, so this sends a request and does not
// change the property. It returns without waiting for the effect; poll windows() for that.
void XSession::restore(unsigned long window)
{
    Display* display = asDisplay(connection_);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = ::Window(window);
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 0; // remove
    event.xclient.data.l[1] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    // Both directions go in one message, so they are taken back together.
    event.xclient.data.l[2] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 1; // from an application acting for the user
    // Sent to the root with these masks, the event reaches the window manager, which listens there
    // for redirected requests.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

// Blocks until the program ends, for at most 20 seconds. A crash, a timeout and a nonzero exit
// code all give false.
bool XSession::run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// `at` is added to the client corner in the given snapshot: (10, 5) in a client at (100, 80)
// clicks at (110, 85). Take a new snapshot if the window may have moved. With --sync the pointer
// arrives before the button is pressed.
void XSession::click(const Window& window, QPoint at)
{
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(window.client.x() + at.x()),
         QString::number(window.client.y() + at.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// Each entry is an xdotool key name or combination, such as "ctrl+s", pressed in order. The keys
// go to whatever has the focus, so check hasKeyboardFocus() first.
void XSession::keys(const QStringList& keys)
{
    run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")} + keys);
}

void XSession::type(const QString& text)
{
    run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

// Follows the X selection protocol: the owner is asked to convert its data to `target` and to put
// it in a property of a small window made for this call, which is never shown.
QByteArray XSession::clipboard(const char* target)
{
    Display* display = asDisplay(connection_);
    const ::Window requestor = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom into = XInternAtom(display, "QUILLMARK_TEST_CLIPBOARD", False);
    XConvertSelection(display, XInternAtom(display, "CLIPBOARD", False), XInternAtom(display, target, False), into,
                      requestor, CurrentTime);
    XFlush(display);
    XEvent event = {};
    // Polled rather than awaited with a blocking call, so an owner that does not answer costs ten
    // seconds and does not hang the test.
    const bool answered = waitUntil([&] { return XCheckTypedWindowEvent(display, requestor, SelectionNotify, &event); }, 10000);
    QByteArray bytes;
    // None means that the owner refused the target or that nobody owns the clipboard.
    if (answered && event.xselection.property != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        // Reads up to 2^24 units of four bytes, 64 MiB, and deletes the property once it is read
        // whole. Only byte data counts; the INCR type announces a transfer in pieces.
        if (XGetWindowProperty(display, requestor, into, 0, 1L << 24, True, AnyPropertyType, &type, &format, &count,
                               &left, &data) == Success
            && data && format == 8 && type != XInternAtom(display, "INCR", False))
            bytes = QByteArray(reinterpret_cast<const char*>(data), qsizetype(count));
        if (data)
            XFree(data);
    }
    XDestroyWindow(display, requestor);
    return bytes;
}

void XSession::screenshot(const QString& path)
{
    // The root window covers the whole display, so window frames and overlaps are in the picture.
    run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
}
