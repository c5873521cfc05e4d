#pragma once

#include "ArtGrid.h"

namespace quill {

// Calls run(first, last) for each run of cells of one row that share a key: cells first to
// last - 1, as indices into the grid's cells, with key(i) the same for all of them. The exports
// write a colour once per run.
template <typename Key, typename Run>
void forEachRun(const ArtGrid& grid, int row, Key&& key, Run&& run)
{
    const qsizetype start = grid.index(row, 0);
    const qsizetype end = start + grid.columns();
    for (qsizetype first = start; first < end;) {
        const auto runKey = key(first);
        qsizetype last = first + 1;
        while (last < end && key(last) == runKey)
            ++last;
        run(first, last);
        first = last;
    }
}

} // namespace quill
