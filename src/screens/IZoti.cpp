/*
 * Builds a fixed-size window of two pictures, four lines of text and two buttons, and keeps its
 * stacking layer in step with whether the program is active. The constructor creates and connects
 * the controls; closing by OK or Escape runs Button1Click, which hides the form, so a later show
 * reuses the same controls. The layer is set through stayOnTop, both at each show and when the
 * application's state changes.
 */
#include "IZoti.h"

#include "PictureBox.h"
#include "Platform.h"
#include "ScreenPictures.h"

#include <QGuiApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QWindow>

TForm5* Form5 = nullptr;

namespace {

// The parent owns the label, and `bounds` counts from the parent's top left corner: y 16 inside
// GroupBox1, itself at y 136, lies at 152 in the window.
QLabel* label(const QString& text, const QRect& bounds, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(bounds);
    return label;
}

} // namespace

TForm5::TForm5()
    : Form(QStringLiteral("About Quillmark"), QSize(605, 256), kToolWindowOnTop, Placement::DesktopCenter,
           Sizing::Fixed)
{
    Image1 = new quill::PictureBox(this);
    Image1->setGeometry(0, 0, 256, 256);
    // Read once, at construction: both pictures keep the variant chosen here for as long as the
    // form lives.
    const qreal ratio = qApp->devicePixelRatio();
    Image1->setBitmap(quill::screenPicture(QStringLiteral("about-emblem.png"), ratio));

    Image2 = new quill::PictureBox(this);
    Image2->setGeometry(264, 16, 330, 120);
    Image2->setBitmap(quill::screenPicture(QStringLiteral("about-lettering.png"), ratio));

    GroupBox1 = new QGroupBox(QStringLiteral("About"), this);
    GroupBox1->setGeometry(264, 136, 329, 83);
    Label1 = label(QStringLiteral("Quillmark   V.2.0"), QRect(8, 16, 313, 17), GroupBox1);
    Label2 = label(QStringLiteral("Built with Qt 6 and C++20"), QRect(8, 32, 313, 17), GroupBox1);
    Label3 = label(QStringLiteral("\u00A9 2019\u20132026 Quillmark. MIT licence."),
                   QRect(8, 48, 313, 17), GroupBox1);
    Label4 = label(QStringLiteral("hello@example.org"), QRect(8, 64, 120, 17), GroupBox1);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(264, 224, 113, 22);
    connect(Button1, &QPushButton::clicked, this, quill::handler(this, &TForm5::Button1Click));

    Button2 = new QPushButton(QStringLiteral("Donate with Paypal."), this);
    Button2->setGeometry(384, 224, 209, 22);
    connect(Button2, &QPushButton::clicked, this, quill::handler(this, &TForm5::Button2Click));

    setDefaultButton(Button1);
    // Above the others only while the program is the active one: a web browser or any other
    // program the user turns to comes up above it, and it is on top again when the user comes back.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { stayOnTop(state == Qt::ApplicationActive); });
}

// Does nothing before the native window exists, as windowHandle() is then null; showEvent sets the
// layer once there is one.
void TForm5::stayOnTop(bool onTop)
{
    // On the native window only, which changes its layer in place; the form keeps its flag.
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

void TForm5::showEvent(QShowEvent* event)
{
    // The flag may have been cleared while the program was inactive, so each show sets it again.
    Form::showEvent(event);
    stayOnTop(true);
}

void TForm5::keyPressEvent(QKeyEvent* event)
{
    // Escape with a modifier, such as Shift, goes on to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        quill::runHandler([this] { Button1Click(); });
        return;
    }
    Form::keyPressEvent(event);
}

void TForm5::Button1Click()
{
    Hide();
}

void TForm5::Button2Click()
{
    quill::platform().openWebAddress(QUrl(QString::fromLatin1(IZoti::DonationPageAddress)));
}
