#pragma once

#include "Form.h"

#include <QImage>

namespace quill {

// What both result windows share: the whole screen, maximised every time it is shown, with a
// fixed border, and the picture viewer filling the window below the menu bar.
class ResultWindow : public Form {
    Q_OBJECT
protected:
    // `storedClientSize` is replaced by the whole screen as soon as the window is made.
    explicit ResultWindow(QSize storedClientSize);

    // Starts at the top-left corner of the screen, screen-sized, maximised whenever shown.
    void FillTheScreen();
    // Places the viewer just below the 24-pixel menu bar, 7 pixels narrower and 54 pixels lower
    // than the window's outer size (frame included): fixed amounts, whatever the frame.
    void LayOutViewer(QWidget* viewer);

    void prepareToShow() override;

    // Ctrl+C (the platform's copy keys) runs this: the window's result to the clipboard.
    virtual void CopyResult() {}
    // Puts `picture`, and `text` as plain text when it is not empty, on the clipboard in one copy.
    // Nothing when there is no picture: the clipboard keeps what it had.
    static void copyToClipboard(const QImage& picture, const QString& text = {});
};

} // namespace quill
