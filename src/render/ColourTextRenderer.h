#pragma once

#include "GridRenderer.h"
#include "LogoStamp.h"

#include <QByteArray>
#include <QImage>

namespace quill {

struct ColourTextArt {
    RenderOutcome outcome = RenderOutcome::NoContent;
    GridPlan plan;
    QImage ArtBitmap; // null when nothing was drawn
};

// Walks the prepared text through the cells in reading order: wraps from the text's end to its
// start, and at the end of a row stays on the row's last character, so the next row starts with
// it again, unless that character is a single space.
class ColourTextCursor {
public:
    explicit ColourTextCursor(const QByteArray& preparedText) : text_(preparedText) {}

    // The character of the next cell; blank (a space) when the text is empty.
    char next(bool lastInRow)
    {
        if (text_.isEmpty())
            return ' ';
        const char character = text_[index_];
        if (!lastInRow || character == ' ')
            index_ = (index_ + 1) % text_.size();
        return character;
    }

private:
    QByteArray text_;
    qsizetype index_ = 0;
};

// The colour-text model: the prepared 8-bit text runs through the cells in reading order, each
// character in the colour of its pixel, on dark slate grey. The last character of a row starts
// the next row again, unless it is a single space.
ColourTextArt renderColourText(const QImage& photo, const QByteArray& preparedText, int sizeLimit = kSizeLimit,
                               const QImage& logo = colourTextLogo());

} // namespace quill
