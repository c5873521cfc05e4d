/*
 * Gives the program's screens one shared way to be shown, closed, laid out and handed a dropped
 * photo. Show places a hidden screen and runs the derived class's hooks around making it visible;
 * Close runs FormClose first, then hides the screen or, for the main form, ends the program.
 * Resizes, frame changes and SetBounds meet in layOut, which fits the menu bar before FormResize
 * runs. Hooks reached from Qt events run inside runHandler, so an error is reported instead of
 * escaping into Qt.
 */
#include "Form.h"

#include "Lifecycle.h"
#include "MenuBar.h"
#include "PhotoPicking.h"
#include "Platform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>

namespace quill {
namespace {
Form* theMainForm = nullptr;
}

Form::Form(const QString& caption, QSize clientSize, Qt::WindowFlags titleBar, Placement placement, Sizing sizing)
    : QWidget(nullptr, titleBar), placement_(placement)
{
    setWindowTitle(caption);
    if (sizing == Sizing::Fixed)
        setFixedSize(clientSize);
    else
        resize(clientSize);
}

Form* Form::mainForm()
{
    return theMainForm;
}

void Form::setMainForm(Form* form)
{
    theMainForm = form;
}

Form* Form::dialogOwner()
{
    // The flags are masked down to the window type before the comparison, because hints such as
    // staying on top share the same value.
    auto ownsDialogs = [](QWidget* window) {
        auto* form = qobject_cast<Form*>(window);
        return form && form->isVisible() && (form->windowFlags() & Qt::WindowType_Mask) != Qt::Tool ? form : nullptr;
    };
    if (Form* active = ownsDialogs(QApplication::activeWindow()))
        return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (Form* shown = ownsDialogs(window))
            return shown;
    return nullptr;
}

bool Form::stayOnTopWindowShown()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && (window->windowFlags() & Qt::WindowStaysOnTopHint))
            return true;
    return false;
}

void Form::Show()
{
    if (!isHidden()) {
        raise();
        activateWindow();
        return;
    }
    // A 640 by 480 screen on a 1920 by 1080 desktop goes to (640, 300). Later shows skip this, so
    // a screen the user has moved stays where it was.
    if (!placed_) {
        placed_ = true;
        if (placement_ == Placement::DesktopCenter) {
            const QSize screen = platform().screenSize();
            move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
        }
    }
    // Comes after the placement, so bounds set in this hook win over the centring.
    prepareToShow();
    show();
    FormShow();
    // FormShow may have hidden the screen again; it must not be activated then.
    if (isVisible()) {
        raise();
        activateWindow();
    }
}

void Form::Hide()
{
    hide();
}

void Form::Close()
{
    if (closing_)
        return;
    {
        // FormClose runs while the screen is still visible, so TForm6 can bring up Form3 before it
        // disappears itself. If FormClose throws, closing_ is still reset and the screen stays
        // open.
        const QScopedValueRollback closing(closing_, true);
        FormClose();
    }
    if (this == theMainForm)
        Terminate();
    else
        Hide();
}

QMenuBar* Form::createMenuBar()
{
    menuBar_ = new MenuBar(this);
    menuBar_->setGeometry(0, 0, width(), kMenuBarHeight);
    return menuBar_;
}

QAction* Form::addMenuAction(QMenuBar* menuBar, const QString& caption)
{
    return menuBar->addAction(caption);
}

void Form::closeEvent(QCloseEvent* event)
{
    // Close() hides the screen or ends the program itself.
    event->ignore();
    runHandler([this] { Close(); });
}

void Form::SetBounds(QPoint topLeft, QSize size)
{
    move(topLeft);
    resize(size);
    layOut();
}

void Form::layOut()
{
    // Recorded before FormResize, so that a move made in there finds the new outer size and starts
    // no second layout.
    laidOutFrame_ = frameGeometry().size();
    if (menuBar_)
        menuBar_->setGeometry(0, 0, width(), kMenuBarHeight);
    runHandler([this] { FormResize(); });
}

void Form::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void Form::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // The window manager's frame arrives with a move: the outer size has changed with it.
    if (frameGeometry().size() != laidOutFrame_)
        layOut();
}

void Form::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && defaultButton_ && defaultButton_->isEnabled() && defaultButton_->isVisible()) {
        defaultButton_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form::openPhotoByKeyboard(QPushButton* openButton)
{
    auto* open = new QShortcut(QKeySequence::Open, this);
    connect(open, &QShortcut::activated, openButton, &QPushButton::click);
}

void Form::acceptPhotoDrops()
{
    setAcceptDrops(true);
}

void Form::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag that enters is also a drag that moves: one test for both.
    dragMoveEvent(event);
}

void Form::dragMoveEvent(QDragMoveEvent* event)
{
    if (droppedPhoto(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void Form::dropEvent(QDropEvent* event)
{
    // The path is taken now because the event and its data are gone by the time the queued call
    // runs.
    const std::optional<QString> photo = droppedPhoto(event->mimeData());
    if (!photo) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // After the drop has finished: the program the photo came from is not kept waiting while the
    // photo loads or an error box is open.
    QMetaObject::invokeMethod(
        this, [this, path = *photo] { runHandler([&] { PhotoDropped(path); }); }, Qt::QueuedConnection);
}

} // namespace quill
