#include "ColorTekst2.h"

#include "ColorTekst1.h"
#include "IZoti.h"

#include "BusyWork.h"
#include "ColourTextRenderer.h"
#include "ImageControl.h"
#include "ImageViewer.h"
#include "LogoStamp.h"
#include "PictureCodec.h"
#include "PictureLoader.h"
#include "Platform.h"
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
    ImageControl1->setGeometry(QRect(QPoint(392, 288), quill::kLogoSize));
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
    // After a conversion that drew nothing there is no picture: refused before a name is asked
    // for, as the text-only model's saves refuse.
    if (ColorTekst2::ArtBitmap.isNull()) {
        quill::platform().messageBox(
            QStringLiteral("There is no picture to save: the last conversion found nothing to draw."),
            QStringLiteral("Quillmark"));
        return;
    }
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
    // The photo the input screen holds, while its file is unchanged: the same pixels as reading
    // it anew. Otherwise it is read anew (a JPEG reduced as it is decoded, see loadReducedPicture).
    const QImage held = Form2->HeldPhoto(PhotoPath);
    // Converted while the window is painted black, so that it never shows the screen it was shown
    // over; the work touches no widget.
    quill::ColourTextArt art = quill::whilePainting(
        *this, [held, path = PhotoPath, text = PreparedText, logo = ImageControl1->bitmap()] {
            const quill::WorkPicture work = held.isNull() ? quill::loadReducedPicture(path) : quill::workPictureOf(held);
            return quill::renderColourText(work, text, logo);
        });
    if (art.outcome != quill::RenderOutcome::Drawn)
        return;
    ColorTekst2::ArtBitmap = std::move(art.ArtBitmap);
    ImageViewer1->setBitmap(ColorTekst2::ArtBitmap);
}

void TForm4::CopyResult()
{
    copyToClipboard(ColorTekst2::ArtBitmap);
}
