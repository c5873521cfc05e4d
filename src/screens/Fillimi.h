#pragma once

#include "Form.h"

class QGroupBox;
class QMenuBar;

namespace quill {
class ImageControl;
}

// The start screen and main form: two cards lead to the two models, and a photo named on the
// command line is handed to both input screens at the first show.
class TForm1 : public quill::Form {
    Q_OBJECT
public:
    TForm1();

    QGroupBox* GroupBox2;
    QMenuBar* MenuBar1;
    QAction* MenuItem1; // "About Quillmark"
    QGroupBox* GroupBox1;
    quill::ImageControl* ImageControl1; // right card: the text-only model
    quill::ImageControl* ImageControl2; // left card: the colour-text model

    void ImageControl2Click();
    void ImageControl1Click();
    void MenuItem1Click();
    // A card grows by 20 pixels on every side while the pointer is over it.
    void ImageControl2MouseEnter();
    void ImageControl2MouseLeave();
    void ImageControl1MouseEnter();
    void ImageControl1MouseLeave();

protected:
    // The command-line hand-off: acts once, and only for exactly one argument.
    void FormShow() override;
};

extern TForm1* Form1;

namespace Fillimi {
// 1 until the command-line hand-off has been made, then 0 for the rest of the run.
extern int CommandLinePending;
} // namespace Fillimi
