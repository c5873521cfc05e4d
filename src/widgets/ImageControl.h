#pragma once

#include <QImage>
#include <QWidget>

namespace quill {

// An image control: a framed background over its whole area and its picture fitted, proportions
// kept and centred, into the area inset 5 pixels on every side. It keeps the picture as given
// (others read it back) and draws from a copy made at the size shown. One that takes the focus
// shows a focus frame and is clicked with Enter or Space as with the mouse.
class ImageControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInset = 5;

    explicit ImageControl(QWidget* parent = nullptr);

    const QImage& bitmap() const { return picture_; }
    void setBitmap(const QImage& picture);

signals:
    void clicked();
    void mouseEntered();
    void mouseLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRect pictureArea() const;

    QImage picture_;
    QImage shown_; // picture_ fitted into pictureArea(); made when needed
};

} // namespace quill
