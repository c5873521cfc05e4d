#include "BusyWork.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace quill {
namespace {

constexpr int kLongestWaitForShowing = 1000; // milliseconds

// Sends what is queued for the window system now: the work that follows does not return to the
// event loop, which would send it.
void flushWindowSystem()
{
#if QT_CONFIG(xcb)
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection())
        xcb_flush(x11->connection());
#endif
}

} // namespace

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    flushWindowSystem();
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

void paintNow(QWidget& window)
{
    if (!window.isVisible())
        return;
    QElapsedTimer waited;
    waited.start();
    const QWindow* native = window.windowHandle();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!native || native->isExposed() || waited.elapsed() >= kLongestWaitForShowing)
            break;
        QThread::msleep(2);
    }
    window.repaint();
    flushWindowSystem();
}

} // namespace quill
