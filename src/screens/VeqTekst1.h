#pragma once

#include "CompactComboBox.h"
#include "Form.h"

#include <QImage>

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace quill {
class EditButton;
class PictureBox;
class TrackBar;
} // namespace quill

// The text-only model's input screen: the photo as decoded and with light added, the channel
// that picks the characters, and the light.
class TForm3 : public quill::Form {
    Q_OBJECT
public:
    TForm3();

    QMenuBar* MenuBar1;
    QAction* MenuItem1; // "<-- Previous"
    QAction* MenuItem2; // "About Quillmark"
    quill::CompactComboBox* ComboBox1; // the channel, in the renderer's order: red, blue, green
    QLineEdit* Edit1;
    quill::EditButton* EditButton1;
    QPushButton* Button1; // "Quillmark..."
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    quill::PictureBox* Image2; // left preview: the photo as decoded
    quill::PictureBox* Image1; // right preview: the left one as shown, lit
    QLabel* Label1;
    QLabel* Label2; // the light in per cent
    quill::TrackBar* TrackBar1;

    // The photo as decoded, full size.
    QImage SourceBitmap;
    // SourceBitmap with the light added, made anew at each call; only the tests ask for it. The
    // screen never holds it whole: the right preview is the left one lit, and the conversion
    // lights SourceBitmap row by row as it reduces it (Form6's RenderTextOnly).
    QImage LitBitmap() const;

    void FormCreate();
    void Edit1Change();
    void EditButton1Click();
    void TrackBar1Change();
    void Button1Click();
    void ApplyLight();
    void MenuItem1Click();
    void MenuItem2Click();

    // Opens the photo at `path`: first loads it, then puts the path into Edit1 (its change
    // handler runs), shows both previews, keeps the photo, sets the light back to 50, gives
    // "Quillmark..." the focus. A photo that
    // cannot be loaded throws and leaves the screen as it was, so Edit1 always names the photo
    // the screen holds.
    void OpenPhoto(const QString& path);
    // The same for a photo already loaded.
    void ShowPhoto(const QString& path, const QImage& photo);

protected:
    void FormClose() override;
    // A photo dropped on the screen: exactly what choosing it with "Open Photo" does.
    void PhotoDropped(const QString& path) override;
};

extern TForm3* Form3;

namespace VeqTekst1 {
// The offset last taken from the track bar, 0..100.
extern int LightOffset;
} // namespace VeqTekst1
