#pragma once

#include <QMenuBar>

namespace quill {

// A menu bar of top-level commands that the keyboard reaches: F10, or Alt pressed and released on
// its own, highlights the first command; Left and Right move along, Enter or Space runs the
// highlighted command, Escape (or F10, or Alt again) leaves and gives the focus back.
class MenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit MenuBar(QWidget* parent);

    bool inKeyboardMode() const { return activeAction() != nullptr && hasFocus(); }
    void enterKeyboardMode();
    void leaveKeyboardMode();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void toggleKeyboardMode();

    QWidget* focusBefore_ = nullptr;
    bool altAlone_ = false;
};

} // namespace quill
