#include "ResultWindow.h"

#include "Platform.h"

namespace quill {

ResultWindow::ResultWindow(QSize storedClientSize)
    : Form(QStringLiteral("Quillmark"), storedClientSize, kSystemMenu, Placement::Default, Sizing::Free)
{
}

void ResultWindow::FillTheScreen()
{
    SetBounds(QPoint(0, 0), platform().screenSize());
    setWindowState(Qt::WindowMaximized);
}

void ResultWindow::LayOutViewer(QWidget* viewer)
{
    const QSize outer = frameGeometry().size();
    viewer->setGeometry(0, kMenuBarHeight, outer.width() - 7, outer.height() - 54);
}

} // namespace quill
