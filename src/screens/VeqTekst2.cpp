#include "VeqTekst2.h"

#include "IZoti.h"
#include "VeqTekst1.h"

#include "BusyWork.h"
#include "ImageControl.h"
#include "ImageViewer.h"
#include "LightPass.h"
#include "LogoStamp.h"
#include "PictureCodec.h"
#include "Platform.h"
#include "SaveResult.h"
#include "TextOnlyRenderer.h"

#include <QComboBox>
#include <QMenuBar>
#include <QPlainTextEdit>

TForm6* Form6 = nullptr;

namespace VeqTekst2 {
QImage ArtBitmap;
QByteArray ArtText;
QString RememberedSaveFolder;
} // namespace VeqTekst2

TForm6::TForm6()
    : ResultWindow(QSize(640, 480))
{
    MenuBar1 = createMenuBar();
    MenuItem1 = addMenuItem(MenuBar1, QStringLiteral("<-- Previous"), &TForm6::MenuItem1Click);
    MenuItem2 = addMenuItem(MenuBar1, QStringLiteral("Save As.. (Image)"), &TForm6::MenuItem2Click);
    MenuItem4 = addMenuItem(MenuBar1, QStringLiteral("Save As.. (Text)"), &TForm6::MenuItem4Click);
    MenuItem3 = addMenuItem(MenuBar1, QStringLiteral("About Quillmark"), &TForm6::MenuItem3Click);

    ImageViewer1 = new quill::ImageViewer(this);

    Memo1 = new QPlainTextEdit(this);
    Memo1->hide();

    ImageControl1 = new quill::ImageControl(this);
    ImageControl1->setGeometry(QRect(QPoint(0, 0), quill::kLogoSize));
    ImageControl1->setBitmap(quill::textOnlyLogo());
    ImageControl1->hide();

    FormCreate();
}

void TForm6::FormCreate()
{
    FillTheScreen();
}

void TForm6::FormResize()
{
    LayOutViewer(ImageViewer1);
}

void TForm6::FormClose()
{
    Form3->Show();
}

void TForm6::MenuItem1Click()
{
    Hide();
    Form3->Show();
}

void TForm6::MenuItem2Click()
{
    // After a conversion that drew nothing there is no picture: refused before a name is asked
    // for, as the text save refuses.
    if (VeqTekst2::ArtBitmap.isNull()) {
        quill::platform().messageBox(
            QStringLiteral("There is no picture to save: the last conversion found nothing to draw."),
            QStringLiteral("Quillmark"));
        return;
    }
    quill::SaveResultAs({QString::fromUtf16(quill::kPictureFilter), QString::fromUtf16(quill::kPictureExtension),
                         [] { return quill::encodeJpeg(VeqTekst2::ArtBitmap); }},
                        VeqTekst2::RememberedSaveFolder);
}

void TForm6::MenuItem4Click()
{
    // After a conversion that drew nothing, the memo still holds the text of an earlier photo:
    // saving it under the new result would mislead.
    if (VeqTekst2::ArtText.isEmpty()) {
        quill::platform().messageBox(
            QStringLiteral("There is no text to save: the last conversion found nothing to draw."),
            QStringLiteral("Quillmark"));
        return;
    }
    quill::SaveResultAs({QString::fromUtf16(quill::kTextFilter), QString::fromUtf16(quill::kTextExtension),
                         [this] { return quill::textFileBytes(Memo1->toPlainText()); }},
                        VeqTekst2::RememberedSaveFolder);
}

void TForm6::MenuItem3Click()
{
    Form5->Show();
}

void TForm6::RenderTextOnly()
{
    VeqTekst2::ArtText.clear();
    ImageViewer1->clearBitmap(0xFF000000);
    VeqTekst2::ArtBitmap = QImage();

    // Converted while the window is painted black, so that it never shows the screen it was shown
    // over; the work touches no widget.
    const auto channel = quill::Channel(Form3->ComboBox1->currentIndex());
    quill::TextOnlyArt art = quill::whilePainting(
        *this, [photo = Form3->SourceBitmap, light = VeqTekst1::LightOffset, channel, logo = ImageControl1->bitmap()] {
            return quill::renderTextOnly(quill::litReducedToFit(photo, light), {channel}, logo);
        });
    if (art.outcome != quill::RenderOutcome::Drawn)
        return; // nothing to draw: the viewer stays black, the memo keeps its text

    VeqTekst2::ArtBitmap = std::move(art.ArtBitmap);
    ImageViewer1->setBitmap(quill::viewerPicture(VeqTekst2::ArtBitmap));
    // Kept only once the picture is shown, so a failed hand-over leaves no text to save.
    VeqTekst2::ArtText = std::move(art.ArtText);
    // The memo holds lines; its text joins them with line feeds.
    Memo1->setPlainText(QString::fromLatin1(VeqTekst2::ArtText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TForm6::CopyResult()
{
    // The rows with the platform's line ends (the clipboard converts them where it must), only
    // with the picture they belong to: after a conversion that drew nothing there is neither.
    copyToClipboard(VeqTekst2::ArtBitmap, VeqTekst2::ArtText.isEmpty() ? QString() : Memo1->toPlainText());
}
