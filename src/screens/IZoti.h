#pragma once

#include "Form.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace quill {
class PictureBox;
}

// The About window: the product's name and version, the maker's pictures and credits, and the
// donation page. Shown without blocking, above every other window while the program is the
// active one (so that the web browser its donation button opens comes up above it). Escape closes
// it, Enter presses "OK".
class TForm5 : public quill::Form {
    Q_OBJECT
public:
    TForm5();

    quill::PictureBox* Image1; // the emblem
    quill::PictureBox* Image2; // the lettering
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QPushButton* Button1; // "OK"
    QPushButton* Button2; // "Donate with Paypal."

    void Button1Click();
    // Opens DonationPageAddress in the web browser, without waiting and reporting nothing.
    void Button2Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void stayOnTop(bool onTop);
};

extern TForm5* Form5;

namespace IZoti {
// The maker's donation page, over https so that nothing on the way can alter or swap it.
inline constexpr char DonationPageAddress[] = "https://quillmark.example.org/donate.html";
} // namespace IZoti
