#pragma once

#include <QPlainTextEdit>

namespace quill {

// A memo with upper-case character casing: whatever the user inserts, typed, pasted, dropped or
// composed by an input method, arrives in upper case. Text set by the program stays as given.
class UpperCaseMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit UpperCaseMemo(QWidget* parent = nullptr);

    // The memo's text as the form framework reports it: its lines joined by CR LF, with no line
    // break after the last line.
    QString Text() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    // Files dragged onto the memo are not text for it: their drop goes to the screen.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace quill
