#pragma once

#include <QImage>
#include <QWidget>

namespace quill {

// An image that shows its picture fitted into its area, proportions kept, centred. It keeps only
// a copy at the size it is shown, made once when the picture is set: a big photo is neither held
// nor scaled again at every paint.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setBitmap(const QImage& picture);
    // Shows `fitted`, a picture already fitted to the area (as shownBitmap gives it), as it is.
    void showFitted(const QImage& fitted);
    // The picture as shown: fitted to the area, in device pixels. Null when there is none.
    const QImage& shownBitmap() const { return shown_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage shown_;
};

} // namespace quill
