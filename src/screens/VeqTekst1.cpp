#include "VeqTekst1.h"

#include "Fillimi.h"
#include "IZoti.h"
#include "VeqTekst2.h"

#include "ArtModel.h"
#include "BusyWork.h"
#include "CompactComboBox.h"
#include "EditButton.h"
#include "LightPass.h"
#include "PhotoPicking.h"
#include "PictureBox.h"
#include "PictureLoader.h"
#include "TextColour.h"
#include "TrackBar.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

TForm3* Form3 = nullptr;

namespace VeqTekst1 {
int LightOffset = 0;
}

namespace {

constexpr QRgb kCrimson = 0xFFDC143C;

QFont boldFont(const QWidget* widget)
{
    QFont font = widget->font();
    font.setBold(true);
    return font;
}

void setTextColour(QWidget* widget, QPalette::ColorRole role, QRgb colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, QColor::fromRgba(colour));
    widget->setPalette(palette);
}

// A label keeps its place but grows when this machine's font needs more room than the design
// gave: the caption away from the percentage, the percentage away from the caption.
void fitTextAround(QLabel* label, Qt::AlignmentFlag anchor)
{
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2;
    QRect bounds = label->geometry();
    if (needed > bounds.width()) {
        if (anchor == Qt::AlignRight)
            bounds.setLeft(bounds.right() + 1 - needed);
        else
            bounds.setWidth(needed);
        label->setGeometry(bounds);
    }
    label->setAlignment(anchor | Qt::AlignVCenter);
}

} // namespace

TForm3::TForm3()
    : Form(QStringLiteral("Quillmark"), QSize(800, 600), kSystemMenuMinimizeHelp, Placement::DesktopCenter,
           Sizing::Fixed)
{
    MenuBar1 = createMenuBar();
    MenuItem1 = addMenuItem(MenuBar1, QStringLiteral("<-- Previous"), &TForm3::MenuItem1Click);
    MenuItem2 = addMenuItem(MenuBar1, QStringLiteral("About Quillmark"), &TForm3::MenuItem2Click);

    ComboBox1 = new quill::CompactComboBox(this);
    ComboBox1->setGeometry(8, 32, 129, 22);
    ComboBox1->addItems({QStringLiteral("From Red Color"), QStringLiteral("From Blue Color"),
                         QStringLiteral("From Green Color")});
    ComboBox1->fitItems();
    ComboBox1->setCurrentIndex(0);

    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(144, 32, 537, 22);
    Edit1->setReadOnly(true);
    connect(Edit1, &QLineEdit::textChanged, this, quill::handler(this, &TForm3::Edit1Change));
    EditButton1 = new quill::EditButton(QStringLiteral("Open Photo"), QSize(92, 18), Edit1);
    connect(EditButton1, &QPushButton::clicked, this, quill::handler(this, &TForm3::EditButton1Click));
    openPhotoByKeyboard(EditButton1);

    Button1 = new QPushButton(QStringLiteral("Quillmark..."), this);
    Button1->setGeometry(688, 32, 104, 22);
    Button1->setFont(boldFont(Button1));
    quill::setEnabledTextColour(Button1, QPalette::ButtonText, QColor::fromRgba(kCrimson));
    Button1->setEnabled(false);
    setDefaultButton(Button1);
    connect(Button1, &QPushButton::clicked, this, quill::handler(this, &TForm3::Button1Click));

    // The previews lie over the frames as siblings; the frames only surround them.
    GroupBox1 = new QGroupBox(QStringLiteral("Oroginal Image"), this);
    GroupBox1->setGeometry(8, 64, 393, 497);
    GroupBox1->setFont(boldFont(GroupBox1));
    GroupBox1->hide();
    GroupBox2 = new QGroupBox(QStringLiteral("Image with Light"), this);
    GroupBox2->setGeometry(400, 64, 393, 497);
    GroupBox2->setFont(boldFont(GroupBox2));
    setTextColour(GroupBox2, QPalette::WindowText, kCrimson);
    GroupBox2->hide();

    Image2 = new quill::PictureBox(this);
    Image2->setGeometry(16, 80, 377, 473);
    Image1 = new quill::PictureBox(this);
    Image1->setGeometry(408, 80, 377, 473);

    Label1 = new QLabel(QStringLiteral("Add Light to the Image:"), this);
    Label1->setGeometry(335, 560, 138, 17);
    Label1->setFont(boldFont(Label1));
    setTextColour(Label1, QPalette::WindowText, kCrimson);
    Label2 = new QLabel(QStringLiteral("0%"), this);
    Label2->setGeometry(472, 560, 33, 17);
    Label2->setFont(boldFont(Label2));
    fitTextAround(Label1, Qt::AlignRight);
    Label2->setText(QStringLiteral("100%"));
    fitTextAround(Label2, Qt::AlignLeft);
    Label2->setText(QStringLiteral("0%"));

    TrackBar1 = new quill::TrackBar(this);
    TrackBar1->setGeometry(8, 576, 785, 19);
    TrackBar1->setEnabled(false);
    connect(TrackBar1, &QSlider::valueChanged, this, quill::handler(this, &TForm3::TrackBar1Change));

    acceptPhotoDrops();
    FormCreate();
}

void TForm3::FormCreate()
{
    SourceBitmap = QImage();
}

void TForm3::Edit1Change()
{
    Button1->setEnabled(true);
    GroupBox1->show();
    GroupBox2->show();
    TrackBar1->setEnabled(true);
}

void TForm3::EditButton1Click()
{
    if (const std::optional<QString> chosen = quill::PickPhoto(*Edit1))
        OpenPhoto(*chosen);
}

void TForm3::PhotoDropped(const QString& path)
{
    OpenPhoto(path);
}

void TForm3::OpenPhoto(const QString& path)
{
    const quill::BusyCursor busy;
    const QImage photo = quill::loadPicture(path);
    ShowPhoto(path, photo);
}

void TForm3::ShowPhoto(const QString& path, const QImage& photo)
{
    Edit1->setText(path);
    Image2->setBitmap(photo);
    SourceBitmap = photo;
    // The right preview is made by the light change below, which always follows.
    TrackBar1->SetValue(*quill::kTextOnlyModel.openingLight);
    TrackBar1Change(); // also when the track already stood at 50
    // The next step, also after the command-line hand-off: Enter or Space converts.
    Button1->setFocus();
}

void TForm3::TrackBar1Change()
{
    VeqTekst1::LightOffset = quill::lightOffsetFromTrackValue(TrackBar1->Value());
    ApplyLight();
    Label2->setText(QString::asprintf("%i%%", VeqTekst1::LightOffset));
}

void TForm3::ApplyLight()
{
    // Recomputed from the source every time, so light never builds up. Only the preview is lit:
    // the left one as shown, which costs nothing next to lighting the whole photo at every step
    // of the track; the conversion lights the photo itself (Form6's RenderTextOnly).
    Image1->showFitted(quill::litPicture(Image2->shownBitmap(), VeqTekst1::LightOffset));
}

QImage TForm3::LitBitmap() const
{
    QImage lit;
    quill::ApplyLight(SourceBitmap, lit, VeqTekst1::LightOffset);
    return lit;
}

void TForm3::Button1Click()
{
    const quill::BusyCursor busy;
    Form6->Show();
    Hide();
    Form6->RenderTextOnly();
}

void TForm3::MenuItem1Click()
{
    Hide();
    Form1->Show();
}

void TForm3::MenuItem2Click()
{
    Form5->Show();
}

void TForm3::FormClose()
{
    Form1->Close();
}
