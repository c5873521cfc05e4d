/*
 * Paints a framed picture and turns mouse and key input into signals. Setting a picture or
 * resizing only discards the fitted copy; the next paint makes it again from the kept original, so
 * several changes between two paints cost one scaling.
 */
#include "ImageControl.h"

#include "FittedPicture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>

namespace quill {

ImageControl::ImageControl(QWidget* parent) : QWidget(parent)
{
}

void ImageControl::setBitmap(const QImage& picture)
{
    picture_ = picture;
    shown_ = QImage();
    update();
}

QRect ImageControl::pictureArea() const
{
    return rect().adjusted(kInset, kInset, -kInset, -kInset);
}

void ImageControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = 1;
    frame.frameShape = QFrame::StyledPanel;
    painter.fillRect(rect(), palette().base());
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
    if (!picture_.isNull()) {
        // Null marks the fitted copy as out of date. When the widget is too small for its insets
        // the picture area is empty, the copy stays null and nothing is drawn.
        if (shown_.isNull())
            shown_ = fittedPicture(picture_, pictureArea().size(), devicePixelRatioF());
        if (!shown_.isNull())
            painter.drawImage(centredIn(pictureArea(), shown_), shown_);
    }
    if (hasFocus()) {
        // In the inset, around the picture, where it hides nothing.
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // Two pixels in clears the 1-pixel frame and stays outside the picture, which starts at
        // kInset.
        focus.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void ImageControl::resizeEvent(QResizeEvent* event)
{
    shown_ = QImage();
    QWidget::resizeEvent(event);
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event)
{
    // A release can arrive from outside the widget when the press began inside it; letting go
    // there cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ImageControl::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // A held key clicks once; its repeats go to the base class.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && !event->isAutoRepeat()) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ImageControl::enterEvent(QEnterEvent* event)
{
    emit mouseEntered();
    QWidget::enterEvent(event);
}

void ImageControl::leaveEvent(QEvent* event)
{
    emit mouseLeft();
    QWidget::leaveEvent(event);
}

} // namespace quill
