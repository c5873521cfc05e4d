#include "ResultWindow.h"

#include "Platform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QShortcut>

namespace quill {

ResultWindow::ResultWindow(QSize storedClientSize)
    : Form(QStringLiteral("Quillmark"), storedClientSize, kSystemMenu, Placement::Default, Sizing::Free)
{
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, [this] { runHandler([this] { CopyResult(); }); });
}

void ResultWindow::copyToClipboard(const QImage& picture, const QString& text)
{
    if (picture.isNull())
        return;
    auto* copied = new QMimeData;
    copied->setImageData(picture);
    if (!text.isEmpty())
        copied->setText(text);
    QGuiApplication::clipboard()->setMimeData(copied);
}

void ResultWindow::FillTheScreen()
{
    // The outer size, frame included, is the screen: the client size is fixed at the screen less
    // the frame the window manager puts around the maximised window. Fixed before the window is
    // first mapped, since a window manager may take back the maximised state of a window whose
    // size limits change while it is shown.
    const QMargins frame = platform().maximisedFrame(*this);
    SetBounds(QPoint(0, 0), platform().screenSize().shrunkBy(frame));
    setFixedSize(size());
    // Last before the native window is made (setting the state makes it): Qt then places the
    // window by the top-left corner of its frame.
    move(0, 0);
    setWindowState(Qt::WindowMaximized);
}

void ResultWindow::prepareToShow()
{
    // Maximised at every show, also after the user restored it while it was shown.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void ResultWindow::LayOutViewer(QWidget* viewer)
{
    const QSize outer = frameGeometry().size();
    viewer->setGeometry(0, kMenuBarHeight, outer.width() - 7, outer.height() - 54);
}

} // namespace quill
