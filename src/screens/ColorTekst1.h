#pragma once

#include "Form.h"

class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;

namespace quill {
class EditButton;
class ImageControl;
} // namespace quill

// The colour-text model's input screen: the photo and the text to write it with.
class TForm2 : public quill::Form {
    Q_OBJECT
public:
    TForm2();

    QMenuBar* MenuBar1;
    QAction* MenuItem2; // "<-- Previous"
    QAction* MenuItem1; // "About Quillmark"
    QLineEdit* Edit1;
    quill::EditButton* EditButton1;
    QPushButton* Button1; // "Quillmark..."
    quill::ImageControl* ImageControl1;
    QPlainTextEdit* Memo1;

    void Edit1Change();
    void EditButton1Click();
    void Button1Click();
    void MenuItem2Click();
    void MenuItem1Click();

protected:
    void FormClose() override;
};

extern TForm2* Form2;
