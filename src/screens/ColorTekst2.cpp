#include "ColorTekst2.h"

#include "ColorTekst1.h"
#include "IZoti.h"

#include "ColourTextRenderer.h"
#include "ImageControl.h"
#include "ImageViewer.h"
#include "PictureCodec.h"
#include "PictureLoader.h"
#include "SaveResult.h"

#include <QMenuBar>

TForm4* Form4 = nullptr;

namespace ColorTekst2 {
QImage ArtBitmap;
QString RememberedSaveFolder;
} // namespace ColorTekst2

TForm4::TForm4()
    : ResultWindow(QSize(885, 676))
{
    MenuBar1 = createMenuBar();
    MenuItem2 = addMenuItem(MenuBar1, QStringLiteral("<-- Previous"), &TForm4::MenuItem2Click);
    MenuItem3 = addMenuItem(MenuBar1, QStringLiteral("Save As.."), &TForm4::MenuItem3Click);
    MenuItem1 = addMenuItem(MenuBar1, QStringLiteral("About Quillmark"), &TForm4::MenuItem1Click);

    ImageViewer1 = new quill::ImageViewer(this);

    ImageControl1 = new quill::ImageControl(this);
    ImageControl1->setGeometry(392, 288, 342, 131);
    ImageControl1->setBitmap(quill::colourTextLogo());
    ImageControl1->hide();

    FormCreate();
}

void TForm4::FormCreate()
{
    FillTheScreen();
}

void TForm4::FormResize()
{
    LayOutViewer(ImageViewer1);
}

void TForm4::FormClose()
{
    Form2->Show();
}

void TForm4::MenuItem2Click()
{
    Form2->Show();
    Hide();
}

void TForm4::MenuItem3Click()
{
    quill::SaveResultAs({QString::fromUtf16(quill::kPictureFilter), QString::fromUtf16(quill::kPictureExtension),
                         [] { return quill::encodeJpeg(ColorTekst2::ArtBitmap); }},
                        ColorTekst2::RememberedSaveFolder);
}

void TForm4::MenuItem1Click()
{
    Form5->Show();
}

void TForm4::RenderColourText()
{
    ImageViewer1->clearBitmap(0xFF000000);
    ColorTekst2::ArtBitmap = QImage();
    const QImage photo = quill::loadPicture(PhotoPath);
    quill::ColourTextArt art =
        quill::renderColourText(photo, PreparedText, quill::kSizeLimit, ImageControl1->bitmap());
    if (art.outcome != quill::RenderOutcome::Drawn)
        return;
    ColorTekst2::ArtBitmap = std::move(art.ArtBitmap);
    ImageViewer1->setBitmap(ColorTekst2::ArtBitmap);
}

void TForm4::CopyResult()
{
    copyToClipboard(ColorTekst2::ArtBitmap);
}
