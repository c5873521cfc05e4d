#pragma once

#include "Form.h"
#include "PhotoPicking.h"

#include <QImage>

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

public:
    // Opens the photo at `path`: first loads it, then puts the path into Edit1 (its change
    // handler runs) and the photo into the preview, and gives "Quillmark..." the focus. A photo that cannot be loaded throws and
    // leaves the screen as it was, so Edit1 always names the photo the screen holds.
    void OpenPhoto(const QString& path);
    // The same for a photo already loaded from `stamp`'s file.
    void ShowPhoto(const QString& path, const QImage& photo, const quill::PhotoStamp& stamp);
    // Shows `preview` until ShowPhoto gives the photo itself: names no photo and holds none, so
    // nothing converts it. A null picture clears the preview.
    void ShowPreview(const QImage& preview);

    // The photo the preview holds when it is the one at `path` and its file has not changed since
    // it was read; null otherwise.
    QImage HeldPhoto(const QString& path) const;

private:
    quill::PhotoStamp heldStamp_;
};

extern TForm2* Form2;
