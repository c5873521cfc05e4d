#pragma once

#include <QByteArray>

namespace quill {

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

} // namespace quill
