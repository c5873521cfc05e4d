#include "Fillimi.h"

#include "ColorTekst1.h"
#include "IZoti.h"
#include "VeqTekst1.h"

#include "BusyWork.h"
#include "ImageControl.h"
#include "PhotoFormats.h"
#include "PictureLoader.h"
#include "Platform.h"
#include "ScreenPictures.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>

#include <future>

TForm1* Form1 = nullptr;

namespace Fillimi {
int CommandLinePending = 1;
}

namespace {

// The cards' designed bounds, and how far a card grows on every side under the pointer.
constexpr QRect kLeftCard(38, 65, 340, 530);
constexpr QRect kRightCard(446, 65, 340, 530);
constexpr int kZoom = 20;

// Twice the input screens' width: a preview decoded to this still fills them sharply at 2x.
constexpr int kPreviewSide = 1600;

// A JPEG is decoded whole on a thread of its own while a decode at a fraction of its size, made as
// the start screen is painted, puts the model 1 input screen up with its preview: a big photo
// shows as soon as a small one does. Input waits until the photo itself is there. When either
// decode fails, no input screen stays up.
QImage decodeBehindPreview(QWidget& startScreen, const QString& photo)
{
    // Read once: both decodes read the same bytes.
    const quill::PhotoSource source = quill::PhotoSource::read(photo);
    std::future<QImage> whole = std::async(std::launch::async, [source] { return quill::loadPicture(source); });
    try {
        Form2->ShowPreview(quill::whilePainting(startScreen, [&source] {
            return quill::loadPicture(source, {.reduceForTarget = kPreviewSide});
        }));
        Form2->Show();
        quill::paintNow(*Form2);
        return whole.get();
    } catch (...) {
        Form2->ShowPreview(QImage());
        Form2->Hide();
        throw; // unwinding waits for the whole decode's thread
    }
}

// The zoom sets absolute bounds rather than stepping from the current ones, so an enter or a
// leave that the window system never delivers cannot leave a card grown or shrunk for good.
QRect grown(const QRect& designed)
{
    return designed.adjusted(-kZoom, -kZoom, kZoom, kZoom);
}

} // namespace

TForm1::TForm1()
    : Form(QStringLiteral("Quillmark"), QSize(827, 637), kSystemMenuMinimize, Placement::DesktopCenter, Sizing::Fixed)
{
    // Stacked in this order: later controls lie above and take the pointer first.
    GroupBox2 = new QGroupBox(QStringLiteral("Quillmark (Model 1)"), this);
    GroupBox2->setGeometry(9, 27, 400, 600);

    MenuBar1 = createMenuBar();
    MenuItem1 = addMenuItem(MenuBar1, QStringLiteral("About Quillmark"), &TForm1::MenuItem1Click);

    // Placed from the About entry, which sits at the left end of the menu bar, at (0, 0).
    GroupBox1 = new QGroupBox(QStringLiteral("Quillmark (Model 2)"), this);
    GroupBox1->setGeometry(416, 26, 400, 600);

    ImageControl1 = new quill::ImageControl(this);
    ImageControl1->setGeometry(kRightCard);
    ImageControl1->setBitmap(quill::screenPicture(QStringLiteral("card-text-only.png"), qApp->devicePixelRatio()));
    ImageControl1->setCursor(Qt::PointingHandCursor);
    connect(ImageControl1, &quill::ImageControl::clicked, this, quill::handler(this, &TForm1::ImageControl1Click));
    connect(ImageControl1, &quill::ImageControl::mouseEntered, this,
            quill::handler(this, &TForm1::ImageControl1MouseEnter));
    connect(ImageControl1, &quill::ImageControl::mouseLeft, this,
            quill::handler(this, &TForm1::ImageControl1MouseLeave));

    ImageControl2 = new quill::ImageControl(this);
    ImageControl2->setGeometry(kLeftCard);
    ImageControl2->setBitmap(quill::screenPicture(QStringLiteral("card-colour-text.png"), qApp->devicePixelRatio()));
    ImageControl2->setCursor(Qt::PointingHandCursor);
    connect(ImageControl2, &quill::ImageControl::clicked, this, quill::handler(this, &TForm1::ImageControl2Click));
    connect(ImageControl2, &quill::ImageControl::mouseEntered, this,
            quill::handler(this, &TForm1::ImageControl2MouseEnter));
    connect(ImageControl2, &quill::ImageControl::mouseLeft, this,
            quill::handler(this, &TForm1::ImageControl2MouseLeave));

    // Tab reaches the cards, left first; Enter or Space chooses the one with the focus.
    ImageControl2->setFocusPolicy(Qt::StrongFocus);
    ImageControl1->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(ImageControl2, ImageControl1);
}

void TForm1::ImageControl2Click()
{
    Hide();
    Form2->Show();
}

void TForm1::ImageControl1Click()
{
    Hide();
    Form3->Show();
}

void TForm1::MenuItem1Click()
{
    Form5->Show();
}

void TForm1::ImageControl2MouseEnter()
{
    ImageControl2->setGeometry(grown(kLeftCard));
}

void TForm1::ImageControl2MouseLeave()
{
    ImageControl2->setGeometry(kLeftCard);
}

void TForm1::ImageControl1MouseEnter()
{
    ImageControl1->setGeometry(grown(kRightCard));
}

void TForm1::ImageControl1MouseLeave()
{
    ImageControl1->setGeometry(kRightCard);
}

void TForm1::FormShow()
{
    const QStringList arguments = quill::platform().commandLine();
    if (Fillimi::CommandLinePending != 1 || arguments.size() != 2)
        return;
    // Kept in full Unicode: a photo whose name an 8-bit code page cannot hold opens as well.
    const QString photo = arguments[1];

    const quill::BusyCursor busy;
    // The photo is decoded once for both screens. One that cannot be loaded stops the hand-off
    // before either screen names it.
    const quill::PhotoStamp stamp = quill::PhotoStamp::of(photo);
    const QImage picture = quill::hasJpegExtension(photo)
                               ? decodeBehindPreview(*this, photo)
                               : quill::whilePainting(*this, [&photo] { return quill::loadPicture(photo); });
    // The model 2 input screen first, exactly as its own "Open Photo" would leave it: the path,
    // both previews and the photo, the light at 50; then the model 1 input screen, which is the
    // one shown.
    Form3->ShowPhoto(photo, picture);
    Form2->ShowPhoto(photo, picture, stamp);
    Hide();
    Form2->Show();
    Fillimi::CommandLinePending = 0;
}
