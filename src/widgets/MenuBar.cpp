#include "MenuBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProxyStyle>

namespace quill {
namespace {

// The application's style without its own Alt handling, which some styles have and others lack:
// the menu bar does it the same way under every style.
class NoAltNavigationStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

MenuBar::MenuBar(QWidget* parent) : QMenuBar(parent)
{
    setNativeMenuBar(false);
    auto* style = new NoAltNavigationStyle;
    style->setParent(this);
    setStyle(style);
    // Alt and F10 reach the window's focus widget, not the menu bar: watch them for the whole
    // window while it is active.
    qApp->installEventFilter(this);
}

void MenuBar::enterKeyboardMode()
{
    if (actions().isEmpty())
        return;
    QWidget* focused = QApplication::focusWidget();
    focusBefore_ = focused && focused != this && focused->window() == window() ? focused : nullptr;
    setFocus(Qt::MenuBarFocusReason);
    setActiveAction(actions().first());
}

void MenuBar::leaveKeyboardMode()
{
    setActiveAction(nullptr);
    if (focusBefore_)
        focusBefore_->setFocus(Qt::MenuBarFocusReason);
    else if (hasFocus())
        clearFocus();
    focusBefore_ = nullptr;
    update();
}

void MenuBar::toggleKeyboardMode()
{
    if (inKeyboardMode())
        leaveKeyboardMode();
    else
        enterKeyboardMode();
}

bool MenuBar::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QMenuBar::eventFilter(watched, event);
    // Only the key events of this menu bar's own window, once each (the filter sees every
    // receiver a key event travels through).
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget != QApplication::focusWidget() && widget != window())
        return QMenuBar::eventFilter(watched, event);
    if (widget->window() != window() || !isVisible() || !window()->isActiveWindow())
        return QMenuBar::eventFilter(watched, event);
    if (widget == window() && QApplication::focusWidget() && QApplication::focusWidget() != widget)
        return QMenuBar::eventFilter(watched, event); // the same event, already seen at the focus widget

    auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat())
        return QMenuBar::eventFilter(watched, event);
    if (type == QEvent::KeyPress) {
        // Whether the Alt key itself carries the Alt modifier differs between window systems.
        altAlone_ = key->key() == Qt::Key_Alt && (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
            toggleKeyboardMode();
            return true;
        }
    } else if (key->key() == Qt::Key_Alt) {
        const bool alone = altAlone_;
        altAlone_ = false;
        if (alone) {
            toggleKeyboardMode();
            return true;
        }
    }
    return QMenuBar::eventFilter(watched, event);
}

void MenuBar::keyPressEvent(QKeyEvent* event)
{
    QAction* highlighted = activeAction();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (highlighted) {
            const QPointer<QAction> command = highlighted;
            leaveKeyboardMode();
            if (command && command->isEnabled())
                command->trigger();
            return;
        }
        break;
    case Qt::Key_Escape:
        if (highlighted) {
            leaveKeyboardMode();
            return;
        }
        break;
    default:
        break;
    }
    QMenuBar::keyPressEvent(event);
}

void MenuBar::focusOutEvent(QFocusEvent* event)
{
    QMenuBar::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        setActiveAction(nullptr);
    focusBefore_ = nullptr;
}

} // namespace quill
