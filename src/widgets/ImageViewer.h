#pragma once

#include <QAbstractScrollArea>
#include <QImage>

namespace quill {

// A picture viewer: the picture at a scale (1 = one picture pixel per logical pixel), centred
// when it is smaller than the view, with scroll bars when it is larger. The mouse wheel changes
// the scale by 0.04 per notch, within 0.01 to 10; anywhere in its window, Ctrl+plus and
// Ctrl+minus do the same by one step, Ctrl+0 goes back to scale 1 and Ctrl+1 shows one picture
// pixel per device pixel (scale 1 on a screen of ratio 1, 0.5 at ratio 2).
class ImageViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr double kWheelStep = 0.04;
    static constexpr double kMinimumScale = 0.01;
    static constexpr double kMaximumScale = 10.0;

    explicit ImageViewer(QWidget* parent = nullptr);

    const QImage& bitmap() const { return picture_; }
    // A new picture starts at scale 1, centred when smaller than the view and scrolled to its
    // top-left corner when larger, whatever the scale and scrolling of the one before.
    void setBitmap(const QImage& picture);
    // Fills the picture with one colour; it keeps its size.
    void clearBitmap(QRgb colour);

    double BitmapScale() const { return scale_; }
    void setBitmapScale(double scale);
    // The scale at which one picture pixel covers one device pixel of the viewer's screen.
    double devicePixelScale() const;

    // Where the picture lies in the viewport, in logical pixels.
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSize scaledSize() const;
    void updateScrollBars();

    QImage picture_;
    double scale_ = 1.0;
};

} // namespace quill
