#pragma once

#include <QSize>
#include <QtGlobal>

class QIODevice;

namespace quill {

// What a JPEG file's markers say about the work of decoding it, read without decoding anything:
// one walk over the segments and the entropy-coded data between them, marker by marker as libjpeg
// reads them. No memory grows with the file or the picture it claims.
struct JpegSurvey {
    bool framed = false;       // a supported frame header came before the first scan
    bool arithmetic = false;
    bool progressive = false;
    QSize size;                // as the frame header claims it
    int scans = 0;
    qint64 entropyBytes = 0;   // entropy-coded data of every scan; comments, Exif and tables not counted
    qint64 pictureBlocks = 0;  // the 8 x 8 blocks of every component: the coefficient buffer, 128 bytes each
    qint64 scanBlocks = 0;     // the blocks every scan goes over, summed: the entropy decoder's work
    bool scanTooShort = false; // a Huffman scan holds fewer bits than its blocks need at the least
    bool componentWithoutDc = false; // progressive: a component that no DC scan starts
    bool endsInScan = false;   // the file ends inside entropy-coded data, with no marker after it
    qint64 mostPaddingBytes = 0; // the most zero bytes that end a scan's data, as some writers pad it
};

// Walks `file` from its start to the end-of-image marker (or its end) and seeks back to the start.
JpegSurvey surveyJpeg(QIODevice& file);

} // namespace quill
