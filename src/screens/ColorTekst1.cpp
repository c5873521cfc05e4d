/*
 * Gathers a photo and a text and starts their conversion into colour text. A photo from the
 * button, a drop or the command line ends in ShowPhoto, which sets the path, the picture and
 * heldStamp_; Button1Click then gives text and path to Form4, which asks for the pixels back
 * through HeldPhoto. The stamp ties the picture in ImageControl1 to its file, so the two have to
 * change together.
 */
#include "ColorTekst1.h"

#include "ColorTekst2.h"
#include "Fillimi.h"
#include "IZoti.h"

#include "ArtModel.h"
#include "BusyWork.h"
#include "EditButton.h"
#include "ImageControl.h"
#include "PictureLoader.h"
#include "PhotoPicking.h"
#include "TextColour.h"
#include "TextPreparation.h"
#include "UpperCaseMemo.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

TForm2* Form2 = nullptr;

TForm2::TForm2()
    : Form(QStringLiteral("Quillmark"), QSize(800, 600), kSystemMenuMinimize, Placement::DesktopCenter, Sizing::Fixed)
{
    MenuBar1 = createMenuBar();
    MenuItem2 = addMenuItem(MenuBar1, QStringLiteral("<-- Previous"), &TForm2::MenuItem2Click);
    MenuItem1 = addMenuItem(MenuBar1, QStringLiteral("About Quillmark"), &TForm2::MenuItem1Click);

    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(8, 32, 673, 22);
    // Read-only, so that a path cannot be typed without its photo being loaded: Button1Click hands
    // this text on as it stands.
    Edit1->setReadOnly(true);
    connect(Edit1, &QLineEdit::textChanged, this, quill::handler(this, &TForm2::Edit1Change));
    EditButton1 = new quill::EditButton(QStringLiteral("Open Photo"), QSize(108, 18), Edit1);
    connect(EditButton1, &QPushButton::clicked, this, quill::handler(this, &TForm2::EditButton1Click));

    Button1 = new QPushButton(QStringLiteral("Quillmark..."), this);
    Button1->setGeometry(688, 32, 104, 22);
    QFont bold = Button1->font();
    bold.setBold(true);
    Button1->setFont(bold);
    quill::setEnabledTextColour(Button1, QPalette::ButtonText, Qt::red);
    Button1->setEnabled(false);
    connect(Button1, &QPushButton::clicked, this, quill::handler(this, &TForm2::Button1Click));

    ImageControl1 = new quill::ImageControl(this);
    ImageControl1->setGeometry(8, 64, 785, 369);

    Memo1 = new quill::UpperCaseMemo(this);
    Memo1->setGeometry(8, 440, 785, 152);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap); // one row per line, as the text is laid out
    Memo1->setPlainText(quill::defaultPassage().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Tab moves on to the next control instead of typing a tab into the user's text.
    Memo1->setTabChangesFocus(true);

    openPhotoByKeyboard(EditButton1);

    acceptPhotoDrops();
}

void TForm2::Edit1Change()
{
    if (!Edit1->text().isEmpty())
        Button1->setEnabled(true);
}

void TForm2::EditButton1Click()
{
    if (const std::optional<QString> chosen = quill::PickPhoto(*Edit1))
        OpenPhoto(*chosen);
}

void TForm2::PhotoDropped(const QString& path)
{
    OpenPhoto(path);
}

void TForm2::OpenPhoto(const QString& path)
{
    const quill::BusyCursor busy;
    // Stamped before the read: a file changed while it is being decoded no longer matches its
    // stamp, and HeldPhoto then gives null instead of stale pixels.
    const quill::PhotoStamp stamp = quill::PhotoStamp::of(path);
    const QImage photo = quill::loadPicture(path);
    ShowPhoto(path, photo, stamp);
}

void TForm2::ShowPhoto(const QString& path, const QImage& photo, const quill::PhotoStamp& stamp)
{
    // Goes before setFocus: the first path enables Button1 through Edit1Change, and Qt gives a
    // disabled button no focus.
    Edit1->setText(path);
    ImageControl1->setBitmap(photo);
    heldStamp_ = stamp;
    // The next step, also after the command-line hand-off: Space converts.
    Button1->setFocus();
}

void TForm2::ShowPreview(const QImage& preview)
{
    ImageControl1->setBitmap(preview);
    heldStamp_ = {};
}

QImage TForm2::HeldPhoto(const QString& path) const
{
    // Null makes Form4 read the file again.
    return heldStamp_.stillNames(path) ? ImageControl1->bitmap() : QImage();
}

void TForm2::Button1Click()
{
    if (Memo1->Text().isEmpty())
        Memo1->setPlainText(QString::fromLatin1(quill::kColourTextModel.emptyMemoText));
    Form4->PreparedText = quill::prepareText(Memo1->Text());
    // The path as shown, not narrowed to an 8-bit code page: any photo the dialog offers opens.
    Form4->PhotoPath = Edit1->text();
    const quill::BusyCursor busy;
    Form4->Show();
    Hide();
    // Comes last, because it reads PreparedText and PhotoPath and paints the result window, which
    // must be up by then. If the photo cannot be loaded it throws with this screen already hidden;
    // Previous in the result window leads back.
    Form4->RenderColourText();
}

void TForm2::MenuItem2Click()
{
    Hide();
    Form1->Show();
}

void TForm2::MenuItem1Click()
{
    Form5->Show();
}

void TForm2::FormClose()
{
    Form1->Close();
}
