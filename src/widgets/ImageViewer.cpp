/*
 * Shows a picture that can be zoomed and scrolled. The scale and the two scroll bar values are the
 * whole view state: the picture's place is worked out from them each time it is needed. Wheel and
 * shortcuts both go through setBitmapScale, which resets the bar ranges before it moves the bars,
 * and painting then follows the result.
 */
#include "ImageViewer.h"

#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quill {

ImageViewer::ImageViewer(QWidget* parent) : QAbstractScrollArea(parent)
{
    viewport()->setCursor(Qt::ArrowCursor);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The keyboard does what the wheel does, wherever the focus is in the window.
    const auto onKeys = [this](const QList<QKeySequence>& keys, auto action) {
        for (const QKeySequence& key : keys)
            connect(new QShortcut(key, this), &QShortcut::activated, this, action);
    };
    onKeys({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
           [this] { setBitmapScale(scale_ + kWheelStep); });
    onKeys({QKeySequence::ZoomOut}, [this] { setBitmapScale(scale_ - kWheelStep); });
    onKeys({QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { setBitmapScale(1.0); });
    onKeys({QKeySequence(Qt::CTRL | Qt::Key_1)}, [this] { setBitmapScale(devicePixelScale()); });
}

double ImageViewer::devicePixelScale() const
{
    // A ratio of 1.25 gives 0.8.
    return 1.0 / viewport()->devicePixelRatioF();
}

void ImageViewer::setBitmap(const QImage& picture)
{
    picture_ = picture;
    scale_ = 1.0;
    updateScrollBars();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void ImageViewer::clearBitmap(QRgb colour)
{
    // fill() detaches first, so another QImage sharing these pixels keeps its content.
    picture_.fill(colour);
    viewport()->update();
}

void ImageViewer::setBitmapScale(double scale)
{
    // Clamped before the comparison, so a step past a limit (10.04 at scale 10) ends here without
    // moving the view.
    scale = std::clamp(scale, kMinimumScale, kMaximumScale);
    if (scale == scale_)
        return;
    // Keep the picture point at the middle of the view where it is.
    const QSizeF view = viewport()->size();
    const QRectF before = pictureRect();
    // The view's middle as a fraction of the picture. With a view 400 wide and a picture 1000 wide
    // scrolled by 100, fx is (200 + 100) / 1000 = 0.3; at scale 2 the bar goes to 0.3 * 2000 - 200
    // = 400.
    const double fx = before.width() > 0 ? (view.width() / 2 - before.x()) / before.width() : 0.5;
    const double fy = before.height() > 0 ? (view.height() / 2 - before.y()) / before.height() : 0.5;
    scale_ = scale;
    // Must come before the values are set: a scroll bar cuts a value to its current range.
    updateScrollBars();
    const QSize after = scaledSize();
    horizontalScrollBar()->setValue(int(std::lround(fx * after.width() - view.width() / 2)));
    verticalScrollBar()->setValue(int(std::lround(fy * after.height() - view.height() / 2)));
    viewport()->update();
}

QSize ImageViewer::scaledSize() const
{
    return QSize(int(std::lround(picture_.width() * scale_)), int(std::lround(picture_.height() * scale_)));
}

QRectF ImageViewer::pictureRect() const
{
    const QSize size = scaledSize();
    const QSize view = viewport()->size();
    const double x = size.width() < view.width() ? (view.width() - size.width()) / 2.0 : -horizontalScrollBar()->value();
    const double y = size.height() < view.height() ? (view.height() - size.height()) / 2.0 : -verticalScrollBar()->value();
    // Whole logical pixels, so that a centred picture does not start at a half: a margin of 0.5
    // becomes 0.
    return QRectF(std::floor(x), std::floor(y), size.width(), size.height());
}

void ImageViewer::updateScrollBars()
{
    const QSize size = scaledSize();
    const QSize view = viewport()->size();
    // The range is what does not fit in the view; at 0 the bar is not needed and the picture is
    // centred on that axis.
    horizontalScrollBar()->setRange(0, std::max(0, size.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, size.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(20);
}

void ImageViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Mid));
    if (picture_.isNull())
        return;
    const QRectF target = pictureRect();
    if (scale_ == 1.0) {
        painter.drawImage(target.topLeft(), picture_);
        return;
    }
    // Exact comparison works because setBitmapScale stores an in-range value unchanged. A scale
    // reached by adding steps can differ in its last bits and is then drawn by the general path
    // below.
    if (scale_ == devicePixelScale()) {
        // Pixel for pixel: a picture of the screen's ratio is drawn without resampling.
        QImage exact = picture_;
        // Set on a copy, so that the picture handed out by bitmap() keeps its own ratio.
        exact.setDevicePixelRatio(viewport()->devicePixelRatioF());
        painter.drawImage(target.topLeft(), exact);
        return;
    }
    // Smooth when reducing; when enlarging, every picture pixel stays a sharp square.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale_ < 1.0);
    painter.drawImage(target, picture_);
}

void ImageViewer::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ImageViewer::wheelEvent(QWheelEvent* event)
{
    // Qt reports 120 per wheel notch. Finer devices send less, and a delta of 60 changes the scale
    // by 0.02.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        setBitmapScale(scale_ + notches * kWheelStep);
    event->accept();
}

void ImageViewer::scrollContentsBy(int, int)
{
    // The bars already hold the new position, so a full repaint needs no deltas.
    viewport()->update();
}

} // namespace quill
