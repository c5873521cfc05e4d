#include "Form.h"

#include "Lifecycle.h"
#include "Platform.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>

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

void Form::Show()
{
    if (!isHidden()) {
        raise();
        activateWindow();
        return;
    }
    if (!placed_) {
        placed_ = true;
        if (placement_ == Placement::DesktopCenter) {
            const QSize screen = platform().screenSize();
            move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
        }
    }
    show();
    FormShow();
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
    menuBar_ = new QMenuBar(this);
    menuBar_->setNativeMenuBar(false);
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
    if (menuBar_)
        menuBar_->setGeometry(0, 0, width(), kMenuBarHeight);
    runHandler([this] { FormResize(); });
}

void Form::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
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

} // namespace quill
