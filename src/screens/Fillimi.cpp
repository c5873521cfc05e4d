#include "Fillimi.h"

#include "ColorTekst1.h"
#include "IZoti.h"
#include "VeqTekst1.h"

#include "ImageControl.h"

#include <QGroupBox>
#include <QMenuBar>

TForm1* Form1 = nullptr;

TForm1::TForm1()
    : Form(QStringLiteral("Quillmark"), QSize(827, 637), kSystemMenuMinimize, Placement::DesktopCenter, Sizing::Fixed)
{
    GroupBox2 = new QGroupBox(QStringLiteral("Quillmark (Model 1)"), this);
    GroupBox2->setGeometry(9, 27, 400, 600);

    MenuBar1 = createMenuBar();
    MenuItem1 = addMenuItem(MenuBar1, QStringLiteral("About Quillmark"), &TForm1::MenuItem1Click);

    // Placed from the About entry, which sits at the left end of the menu bar.
    GroupBox1 = new QGroupBox(QStringLiteral("Quillmark (Model 2)"), this);
    GroupBox1->setGeometry(416, 26, 400, 600);

    ImageControl1 = new quill::ImageControl(this);
    ImageControl1->setGeometry(446, 65, 340, 530);
    ImageControl1->setCursor(Qt::PointingHandCursor);
    connect(ImageControl1, &quill::ImageControl::clicked, this, quill::handler(this, &TForm1::ImageControl1Click));

    ImageControl2 = new quill::ImageControl(this);
    ImageControl2->setGeometry(38, 65, 340, 530);
    ImageControl2->setCursor(Qt::PointingHandCursor);
    connect(ImageControl2, &quill::ImageControl::clicked, this, quill::handler(this, &TForm1::ImageControl2Click));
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

void TForm1::FormShow()
{
    // The command-line hand-off comes with the start screen's content.
}
