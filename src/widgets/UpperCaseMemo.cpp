/*
 * Upper-cases text on the ways user input enters the editor: key events, input method commits, and
 * pasted or dropped data. Events whose text is already upper case pass on unchanged; others are
 * replaced by an upper-cased copy. Text given through setPlainText passes none of these overrides.
 */
#include "UpperCaseMemo.h"

#include <QKeyEvent>
#include <QMimeData>

namespace quill {

UpperCaseMemo::UpperCaseMemo(QWidget* parent) : QPlainTextEdit(parent)
{
}

QString UpperCaseMemo::Text() const
{
    return toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

void UpperCaseMemo::keyPressEvent(QKeyEvent* event)
{
    const QString upper = event->text().toUpper();
    if (upper == event->text()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent upperEvent(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                         event->nativeVirtualKey(), event->nativeModifiers(), upper, event->isAutoRepeat(),
                         quint16(event->count()), event->device());
    QPlainTextEdit::keyPressEvent(&upperEvent);
    // The sender looks at the original event, so without this an ignored key would not travel on
    // to the parent widget.
    event->setAccepted(upperEvent.isAccepted());
}

void UpperCaseMemo::inputMethodEvent(QInputMethodEvent* event)
{
    const QString upper = event->commitString().toUpper();
    if (upper == event->commitString()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // Text still being composed keeps its case; only the committed text is converted.
    QInputMethodEvent upperEvent(event->preeditString(), event->attributes());
    upperEvent.setCommitString(upper, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&upperEvent);
    event->setAccepted(upperEvent.isAccepted());
}

bool UpperCaseMemo::canInsertFromMimeData(const QMimeData* source) const
{
    if (source && source->hasUrls())
        return false;
    return QPlainTextEdit::canInsertFromMimeData(source);
}

void UpperCaseMemo::insertFromMimeData(const QMimeData* source)
{
    // Plain text only: rich text would bring its own casing and formats.
    if (!source || !source->hasText())
        return;
    insertPlainText(source->text().toUpper());
}

} // namespace quill
