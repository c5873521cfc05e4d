#pragma once

#include <QWidget>

class QAction;
class QMenuBar;
class QPushButton;

namespace quill {

// A screen: a top-level window with the show, hide and close behaviour every screen shares.
// Screens are made once and afterwards only shown and hidden, so each keeps its state.
class Form : public QWidget {
    Q_OBJECT
public:
    enum class Placement { DesktopCenter, Default };

    // Title-bar buttons.
    static constexpr Qt::WindowFlags kSystemMenuMinimize = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                           | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                                           | Qt::WindowCloseButtonHint;
    static constexpr Qt::WindowFlags kSystemMenuMinimizeHelp = kSystemMenuMinimize | Qt::WindowContextHelpButtonHint;
    static constexpr Qt::WindowFlags kSystemMenu = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    static constexpr Qt::WindowFlags kToolWindowOnTop = Qt::Tool | Qt::WindowStaysOnTopHint;

    static constexpr int kMenuBarHeight = 24;

    // On a hidden screen: places it (centred at its first show only), makes it visible, runs
    // FormShow, activates it. On a visible one: brings it to the front; FormShow does not run.
    void Show();
    void Hide();
    // Runs FormClose; then ends the program for the main form, hides any other screen. A Close
    // that arrives while the same screen is closing does nothing.
    void Close();

    static Form* mainForm();
    static void setMainForm(Form* form);

    // The screen a dialog or message box belongs to: the active screen, else the one shown (the
    // About window owns none). Null when no screen is shown.
    static Form* dialogOwner();
    // True while a window that stays on top of the others (the About window) is shown: a dialog
    // must then stay on top as well to open above it.
    static bool stayOnTopWindowShown();

protected:
    // A fixed-size screen has its client size for good; the full-screen ones size themselves.
    enum class Sizing { Fixed, Free };

    Form(const QString& caption, QSize clientSize, Qt::WindowFlags titleBar, Placement placement, Sizing sizing);

    // Runs in Show() just before a hidden screen is made visible.
    virtual void prepareToShow() {}
    virtual void FormShow() {}
    virtual void FormClose() {}
    virtual void FormResize() {}

    // A menu bar of top-level commands across the top, 24 pixels high.
    QMenuBar* createMenuBar();
    // A top-level menu command whose click runs `method`.
    template <typename Screen>
    QAction* addMenuItem(QMenuBar* menuBar, const QString& caption, void (Screen::*method)());

    // Moves and sizes the screen and lays it out at once, also while it is hidden (Qt would send
    // a hidden window its resize event only when it is shown).
    void SetBounds(QPoint topLeft, QSize size);

    // Lets the user drop a photo file on the screen; PhotoDropped then runs with its path.
    void acceptPhotoDrops();
    virtual void PhotoDropped(const QString& path) { Q_UNUSED(path); }

    // Ctrl+O (the platform's open keys) on this screen clicks `openButton`, which takes no focus.
    void openPhotoByKeyboard(QPushButton* openButton);

    // The button that Enter presses while it is enabled.
    void setDefaultButton(QPushButton* button) { defaultButton_ = button; }

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void layOut();
    QAction* addMenuAction(QMenuBar* menuBar, const QString& caption);

    Placement placement_;
    bool placed_ = false;
    bool closing_ = false;
    QMenuBar* menuBar_ = nullptr;
    QPushButton* defaultButton_ = nullptr;
    QSize laidOutFrame_; // the outer size at the last layout
};

} // namespace quill

#include "ErrorDisplay.h"

#include <QAction>

template <typename Screen>
QAction* quill::Form::addMenuItem(QMenuBar* menuBar, const QString& caption, void (Screen::*method)())
{
    QAction* item = addMenuAction(menuBar, caption);
    connect(item, &QAction::triggered, this, handler(static_cast<Screen*>(this), method));
    return item;
}
