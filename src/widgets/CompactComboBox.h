#pragma once

#include <QComboBox>

namespace quill {

// A combo box whose every item stays readable at the box's fixed width: a narrower arrow leaves
// the text more room, and should the longest item still not fit, the font is made just small
// enough. Add all items before calling fitItems().
class CompactComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CompactComboBox(QWidget* parent = nullptr);

    // Call after the items and the width are set.
    void fitItems();
    // Where the current item's text is drawn, in the box's coordinates.
    QRect textArea() const;
};

} // namespace quill
