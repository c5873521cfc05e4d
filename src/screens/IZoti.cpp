#include "IZoti.h"

#include <QPushButton>

TForm5* Form5 = nullptr;

TForm5::TForm5()
    : Form(QStringLiteral("About Quillmark"), QSize(605, 256), kToolWindowOnTop, Placement::DesktopCenter,
           Sizing::Fixed)
{
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(264, 224, 113, 22);
    connect(Button1, &QPushButton::clicked, this, quill::handler(this, &TForm5::Button1Click));
}

void TForm5::Button1Click()
{
    Hide();
}
