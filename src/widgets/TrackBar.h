#pragma once

#include <QSlider>

namespace quill {

// A horizontal track bar with a real value from 0 to 100. Dragging gives values in steps of 0.01;
// the keyboard moves by whole steps of 1. Every change of the value, by the user or by the program
// and also while disabled, emits valueChanged at once.
class TrackBar : public QSlider {
    Q_OBJECT
public:
    static constexpr int kStepsPerUnit = 100;

    explicit TrackBar(QWidget* parent = nullptr);

    double Value() const;
    void SetValue(double value);
};

} // namespace quill
