#pragma once

#include "ResultWindow.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class QMenuBar;
class QPlainTextEdit;

namespace quill {
class ImageControl;
class ImageViewer;
} // namespace quill

// The text-only model's result window: the picture full screen, its text kept for saving, and
// the two saves.
class TForm6 : public quill::ResultWindow {
    Q_OBJECT
public:
    TForm6();

    QMenuBar* MenuBar1;
    QAction* MenuItem1; // "<-- Previous"
    QAction* MenuItem2; // "Save As.. (Image)"
    QAction* MenuItem4; // "Save As.. (Text)"
    QAction* MenuItem3; // "About Quillmark"
    quill::ImageViewer* ImageViewer1;
    QPlainTextEdit* Memo1;              // hidden: the result as lines of text
    quill::ImageControl* ImageControl1; // hidden: the logo stamped into every result

    void FormCreate();
    void MenuItem1Click();
    void MenuItem2Click();
    void MenuItem4Click();
    void MenuItem3Click();
    // Converts Form3's SourceBitmap, lit by the light last taken from its track bar, with the
    // channel chosen in its ComboBox1 (litReducedToFit: lit row by row as it is reduced).
    void RenderTextOnly();

protected:
    void FormResize() override;
    void FormClose() override;
    // Ctrl+C: the result picture, and its text as plain text, on the clipboard.
    void CopyResult() override;
};

extern TForm6* Form6;

namespace VeqTekst2 {
// The last result; both empty when the last conversion drew nothing.
extern QImage ArtBitmap;
extern QByteArray ArtText; // one line per row of characters, each ended by CR LF
// Where both save dialogs start while it is not empty.
extern QString RememberedSaveFolder;
} // namespace VeqTekst2
