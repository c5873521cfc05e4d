#include "ConversionOptions.h"

#include "TextPreparation.h"

namespace quill {

bool ConversionOptions::needsFonts() const
{
    // Measuring the glyphs' ink and thinning the rows by the cell's shape need the cells measured.
    if (model == Model::Text && !faithful.isOff())
        return true;
    for (const OutputKind kind : outputs)
        if (outputFormat(kind).needsFonts)
            return true;
    return false;
}

QString ConversionOptions::memoText() const
{
    // The memo upper-cases what the user types; the converter does the same to the given text.
    const QString memo = text ? text->toUpper() : defaultPassage();
    return memo.isEmpty() ? QString::fromLatin1(kColourTextModel.emptyMemoText) : memo;
}

} // namespace quill
