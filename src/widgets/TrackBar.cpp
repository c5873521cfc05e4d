/*
 * Maps real values onto an integer slider at kStepsPerUnit positions per unit: 37.96 becomes
 * position 3796, and values out of range end at its limits.
 */
#include "TrackBar.h"

#include <cmath>

namespace quill {

TrackBar::TrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(0, 100 * kStepsPerUnit);
    setSingleStep(kStepsPerUnit);
    setPageStep(10 * kStepsPerUnit);
    setTracking(true);
}

double TrackBar::Value() const
{
    return double(value()) / kStepsPerUnit;
}

void TrackBar::SetValue(double value)
{
    setValue(int(std::lround(value * kStepsPerUnit)));
}

} // namespace quill
