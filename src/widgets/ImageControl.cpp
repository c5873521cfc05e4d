#include "ImageControl.h"

#include "FittedPicture.h"
#include "PictureLoader.h"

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

void ImageControl::LoadFromFile(const QString& path)
{
    setBitmap(loadPicture(path));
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
    if (picture_.isNull())
        return;
    if (shown_.isNull())
        shown_ = fittedPicture(picture_, pictureArea().size(), devicePixelRatioF());
    if (!shown_.isNull())
        painter.drawImage(centredIn(pictureArea(), shown_), shown_);
}

void ImageControl::resizeEvent(QResizeEvent* event)
{
    shown_ = QImage();
    QWidget::resizeEvent(event);
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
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
