/*
 * Both setters replace the one stored image and ask for a repaint; painting only centres it, so a
 * later resize does not fit the picture again.
 */
#include "PictureBox.h"

#include "FittedPicture.h"

#include <QPainter>

namespace quill {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
}

void PictureBox::setBitmap(const QImage& picture)
{
    shown_ = fittedPicture(picture, size(), devicePixelRatioF());
    update();
}

void PictureBox::showFitted(const QImage& fitted)
{
    shown_ = fitted;
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    if (shown_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(centredIn(rect(), shown_), shown_);
}

} // namespace quill
