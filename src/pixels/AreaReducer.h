#pragma once

#include "Pixels.h"
#include "ScaleAxis.h"

#include <QSize>

#include <utility>
#include <vector>

namespace quill {

// Area averaging, both axes shrinking, of a picture that arrives row by row from the top: only
// the few source rows one target row spans are kept, each already averaged across. The same to
// the bit as areaScaled, which uses it. A decoder can thus reduce a photo it never holds whole.
class AreaReducer {
public:
    // Reduces a `sourceSize` picture into `target` (both sides smaller than the source's), target
    // rows [fromRow, toRow) only; toRow < 0 means to the last.
    AreaReducer(QSize sourceSize, PixelImage& target, int fromRow = 0, int toRow = -1);

    // The source rows the target rows need, in order: [firstSourceRow(), endSourceRow()).
    int firstSourceRow() const { return firstSource_; }
    int endSourceRow() const { return endSource_; }

    // Source row y (sourceSize.width() pixels). Rows must come in order; rows outside the needed
    // ones are ignored. Each target row is written as soon as its last source row has come.
    void addRow(int y, const quint32* pixels);

private:
    void averageAcross(const quint32* pixels, quint32* sums) const;
    void writeTargetRow(int row);

    Axis across_;
    Axis down_;
    PixelImage& target_;
    int nextRow_;
    int endRow_;
    int firstSource_ = 0;
    int endSource_ = 0;
    int ringRows_ = 1;
    // For ringRows_ source rows: each target column's four channel sums (blue, green, red,
    // alpha), averaged across in 1/16 steps.
    std::vector<quint32> ring_;
    std::vector<std::pair<const quint32*, int>> sourceRows_; // of the target row being written, with their weights
};

} // namespace quill
