/*
 * Places a push button inside a line edit, its parent, and filters that edit's events to follow
 * its size and turn plain Enter or Space into clicks.
 */
#include "EditButton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace quill {

EditButton::EditButton(const QString& text, QSize size, QLineEdit* edit) : QPushButton(text, edit), edit_(edit)
{
    setFixedSize(size);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    edit->setTextMargins(0, 0, size.width(), 0);
    edit->installEventFilter(this);
    place();
}

bool EditButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && event->type() == QEvent::Resize)
        place();
    if (watched == edit_ && event->type() == QEvent::KeyPress && isEnabled()) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool presses = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        if (presses && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Auto-repeats are swallowed without clicking, so a held key clicks once and types no
            // spaces.
            if (!key->isAutoRepeat())
                click();
            return true;
        }
    }
    return QPushButton::eventFilter(watched, event);
}

void EditButton::place()
{
    // Inside the edit box's frame, at its right end, centred from top to bottom.
    const int inset = (edit_->height() - height()) / 2;
    // A 20-pixel-high button in a 24-pixel-high edit gets an inset of 2, used at the right and the
    // top alike.
    move(edit_->width() - width() - inset, inset);
}

} // namespace quill
