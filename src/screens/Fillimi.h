#pragma once

#include "Form.h"

class QGroupBox;
class QMenuBar;

namespace quill {
class ImageControl;
}

// The start screen and main form: two cards lead to the two models.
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

protected:
    void FormShow() override;
};

extern TForm1* Form1;
