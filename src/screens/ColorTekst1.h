#pragma once

#include "Form.h"

class QLineEdit;
class QMenuBar;
class QPushButton;

namespace quill {
class EditButton;
class ImageControl;
class UpperCaseMemo;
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
    quill::UpperCaseMemo* Memo1; // the text the photo is written with

    void Edit1Change();
    void EditButton1Click();
    // Prepares the memo's text (an empty memo becomes "X"), hands it and the photo's path to the
    // result window, shows that window instead of this one and converts.
    void Button1Click();
    void MenuItem2Click();
    void MenuItem1Click();

protected:
    void FormClose() override;
    // A photo dropped on the screen: exactly what choosing it with "Open Photo" does.
    void PhotoDropped(const QString& path) override;

private:
    void LoadChosenPhoto();
};

extern TForm2* Form2;
