#pragma once

#include <QPushButton>

class QLineEdit;

namespace quill {

// A button embedded at the right end of an edit box. It takes no keyboard focus, and the edit
// box's text stops short of it; Enter or Space in the edit box clicks it instead.
class EditButton : public QPushButton {
    Q_OBJECT
public:
    EditButton(const QString& text, QSize size, QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QLineEdit* edit_;
};

} // namespace quill
