// libFuzzer target: bytes through the picture loader and on through both renderings; inputs as
// for fuzz_loader (see FuzzInput.h).
#include "FuzzInput.h"

#include "ColourTextRenderer.h"
#include "LightPass.h"
#include "TextOnlyRenderer.h"
#include "TextPreparation.h"

namespace {

fuzzing::Harness* harness = nullptr;
QByteArray preparedText;
using fuzzing::check;

void renderEverything(const QImage& picture)
{
    check(picture.format() == QImage::Format_ARGB32_Premultiplied, "the loaded picture is not premultiplied ARGB");
    check(picture.width() > 0 && picture.height() > 0, "the loaded picture is empty");
    check(picture.width() <= quill::kLargestPictureSide && picture.height() <= quill::kLargestPictureSide,
          "the loaded picture exceeds the largest side");
    QImage lit;
    quill::ApplyLight(picture, lit, 50);
    const quill::TextOnlyArt text = quill::renderTextOnly(lit);
    check(text.outcome == quill::RenderOutcome::Drawn, "the text-only rendering drew nothing");
    check(text.ArtText.size() == qsizetype(text.plan.rowCount) * (text.plan.columnCount + 2), "the text rows are inconsistent");
    const quill::ColourTextArt colour = quill::renderColourText(picture, preparedText);
    check(colour.outcome == quill::RenderOutcome::Drawn, "the colour rendering drew nothing");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static fuzzing::Harness instance(argc, argv);
    harness = &instance;
    preparedText = quill::prepareText(quill::defaultPassage());
    // Fonts and their caches come up on first use; doing it here keeps them out of the leak
    // check that follows every input.
    QImage warmUp(3, 2, QImage::Format_ARGB32_Premultiplied);
    warmUp.fill(0xff808080u);
    renderEverything(warmUp);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if (const std::optional<QImage> picture = harness->load(data, size))
        renderEverything(*picture);
    return 0;
}
