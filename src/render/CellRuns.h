#pragma once

#include "ArtGrid.h"

namespace quill {

// Calls run(first, end) for each run of cells of one row that share a key: cells first to
// end - 1 (end is one past the run), as indices into the grid's cells, with key(i) the same for
// all of them. The exports write a colour once per run.
template <typename Key, typename Run>
void forEachRun(const ArtGrid& grid, int row, Key&& key, Run&& run)
{
    const qsizetype rowStart = grid.index(row, 0);
    const qsizetype rowEnd = rowStart + grid.columns();
    for (qsizetype first = rowStart; first < rowEnd;) {
        const auto runKey = key(first);
        qsizetype end = first + 1;
        while (end < rowEnd && key(end) == runKey)
            ++end;
        run(first, end);
        first = end;
    }
}

} // namespace quill
