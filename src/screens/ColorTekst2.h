#pragma once

#include "ResultWindow.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class QMenuBar;

namespace quill {
class ImageControl;
class ImageViewer;
} // namespace quill

// The colour-text model's result window: the picture full screen, and its save.
class TForm4 : public quill::ResultWindow {
    Q_OBJECT
public:
    TForm4();

    QMenuBar* MenuBar1;
    QAction* MenuItem2; // "<-- Previous"
    QAction* MenuItem3; // "Save As.."
    QAction* MenuItem1; // "About Quillmark"
    quill::ImageViewer* ImageViewer1;
    quill::ImageControl* ImageControl1; // hidden: the logo stamped into every result

    // Handed over by the input screen before each conversion. The photo's path keeps its full
    // Unicode form, so a photo whose name an 8-bit code page cannot hold still opens.
    QByteArray PreparedText; // 8-bit text
    QString PhotoPath;

    void FormCreate();
    void MenuItem2Click();
    void MenuItem3Click();
    void MenuItem1Click();
    // Converts the photo at PhotoPath with PreparedText and shows the result: the photo Form2
    // holds while its file is unchanged (HeldPhoto), else the file read anew. A photo that cannot
    // be loaded throws; the viewer then stays black and ArtBitmap empty.
    void RenderColourText();

protected:
    void FormResize() override;
    void FormClose() override;
    // Ctrl+C: the result picture on the clipboard.
    void CopyResult() override;
};

extern TForm4* Form4;

namespace ColorTekst2 {
// The last result picture; null when the last conversion drew nothing.
extern QImage ArtBitmap;
// Where this window's save dialog starts while it is not empty.
extern QString RememberedSaveFolder;
} // namespace ColorTekst2
