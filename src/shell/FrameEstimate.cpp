#include "FrameEstimate.h"

#include <QElapsedTimer>
#include <cmath>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QThread>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#endif

namespace quill {

#if QT_CONFIG(xcb)
namespace {

// How long the window manager may take to answer; it answers at once when it is not busy.
constexpr int kAnswerMilliseconds = 1000;

// xcb hands out replies allocated with malloc, so they must go back through free and not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    // The 0 asks the server to create the name if it does not know it yet. This waits for a round
    // trip to the server.
    const ReplyPointer<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_ATOM_NONE;
}

bool rootSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t wanted)
{
    const xcb_atom_t supported = atom(connection, "_NET_SUPPORTED");
    // The length 4096 counts units of four bytes, so up to 4096 atoms are read; the value length
    // below is in bytes, hence the division by 4.
    const ReplyPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, wanted) != atoms + count;
}

std::optional<QMargins> frameExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents)
{
    const ReplyPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    // Four 32-bit numbers make 16 bytes. While the window manager has not answered, the property
    // is absent, its format is 0 and the caller keeps polling.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* value = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // Left, right, top, bottom.
    return QMargins(int(value[0]), int(value[2]), int(value[1]), int(value[3]));
}

} // namespace
#endif

QMargins inLogicalPixels(const QMargins& devicePixels, qreal devicePixelRatio)
{
    if (devicePixelRatio <= 1)
        return devicePixels;
    // Each pair of sides rounded down as a whole, so that the client area left inside the frame
    // covers all the room the window manager gives it: at worst it reaches one device pixel
    // beyond, never leaves a strip of the desktop showing.
    const auto down = [&](int pixels) { return int(std::floor(pixels / devicePixelRatio)); };
    // At ratio 2, sides of 1 and 1 would each round down to 0 and lose a pixel. Together they make
    // 2, which gives 1: left becomes 0 and right 1.
    const int left = down(devicePixels.left());
    const int top = down(devicePixels.top());
    return QMargins(left, top, down(devicePixels.left() + devicePixels.right()) - left,
                    down(devicePixels.top() + devicePixels.bottom()) - top);
}

QMargins estimateMaximisedFrame(const QWidget& window)
{
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return {};
    xcb_connection_t* connection = x11->connection();
    QWidget standIn(nullptr, window.windowFlags());
    standIn.setWindowTitle(window.windowTitle());
    standIn.setWindowState(Qt::WindowMaximized);
    // winId() creates the native window without showing it; the title, flags and state are set
    // before, so it is created with them.
    const auto id = xcb_window_t(standIn.winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    // Leaving here spares the full second of waiting for an answer that would not come.
    if (!rootSupports(connection, root, request))
        return {};

    // The window as it will be mapped: maximised both ways. Qt writes the same state when it maps it.
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t maximised[] = {atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT"),
                                    atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, 2, maximised);
    // Clears any earlier value, so that what the loop reads was written after this point.
    xcb_delete_property(connection, id, extents);

    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // Sent to the root window with the substructure masks, which is where a window manager
    // listens; `message.window` tells it which window is meant.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);

    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kAnswerMilliseconds) {
        if (const std::optional<QMargins> answer = frameExtents(connection, id, extents))
            return inLogicalPixels(*answer, window.devicePixelRatioF());
        QThread::msleep(2);
    }
#else
    Q_UNUSED(window);
#endif
    return {};
}

} // namespace quill
