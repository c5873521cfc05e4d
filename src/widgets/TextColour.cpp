/*
 * Works on a copy of the widget's palette, changing two colour groups of one role, then sets it.
 */
#include "TextColour.h"

#include <QWidget>

namespace quill {

void setEnabledTextColour(QWidget* widget, QPalette::ColorRole role, QColor colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    widget->setPalette(palette);
}

} // namespace quill
