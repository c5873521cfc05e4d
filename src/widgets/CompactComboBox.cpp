#include "CompactComboBox.h"

#include <QProxyStyle>
#include <QStyleOptionComboBox>

namespace quill {
namespace {

// The application's style, with the arrow of a combo box 16 pixels wide and the text field
// reaching from 2 pixels inside the frame up to it.
class CompactComboStyle : public QProxyStyle {
public:
    static constexpr int kArrowWidth = 16;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        const QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        if (control != CC_ComboBox)
            return rect;
        const QRect box = option->rect;
        if (part == SC_ComboBoxArrow)
            return QRect(box.right() + 1 - kArrowWidth, box.top(), kArrowWidth, box.height());
        if (part == SC_ComboBoxEditField)
            return QRect(box.left() + 2, rect.top(), box.width() - kArrowWidth - 4, rect.height());
        return rect;
    }
};

} // namespace

CompactComboBox::CompactComboBox(QWidget* parent) : QComboBox(parent)
{
    auto* compact = new CompactComboStyle;
    compact->setParent(this);
    setStyle(compact);
}

QRect CompactComboBox::textArea() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws the label one pixel inside the field on either side.
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).adjusted(1, 0, -1, 0);
}

void CompactComboBox::fitItems()
{
    auto widest = [this] {
        int width = 0;
        for (int i = 0; i < count(); ++i)
            width = qMax(width, fontMetrics().horizontalAdvance(itemText(i)));
        return width;
    };
    QFont smaller = font();
    while (widest() > textArea().width()) {
        if (smaller.pointSizeF() > 6)
            smaller.setPointSizeF(smaller.pointSizeF() - 0.25);
        else if (smaller.pixelSize() > 8)
            smaller.setPixelSize(smaller.pixelSize() - 1);
        else
            break;
        setFont(smaller);
    }
}

} // namespace quill
