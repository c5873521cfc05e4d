#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace quill {

// Gives `widget` the text colour `colour` in `role` while it is enabled. Disabled, it keeps the
// style's own disabled colour, so that it looks disabled.
void setEnabledTextColour(QWidget* widget, QPalette::ColorRole role, QColor colour);

} // namespace quill
