#include "JpegSurvey.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>

namespace quill {
namespace {

// The file in blocks, a byte at a time; -1 at its end.
class ByteReader {
public:
    explicit ByteReader(QIODevice& file) : file_(file) {}

    int next()
    {
        if (at_ == end_ && !refill())
            return -1;
        return buffer_[at_++];
    }

    // Skips `count` bytes; false when the file ends first.
    bool skip(qint64 count)
    {
        while (count > 0) {
            if (at_ == end_ && !refill())
                return false;
            const qint64 step = std::min<qint64>(count, end_ - at_);
            at_ += int(step);
            count -= step;
        }
        return true;
    }

    // Skips bytes up to the next 0xFF, which stays unread, or to the end of the file; the bytes
    // skipped. atEnd() then tells which, zerosSkipped() how many of them, at their end, were zero.
    qint64 skipToFF()
    {
        qint64 skipped = 0;
        zeros_ = 0;
        for (;;) {
            if (at_ == end_ && !refill())
                return skipped;
            const void* ff = std::memchr(buffer_.data() + at_, 0xff, size_t(end_ - at_));
            const int stop = ff != nullptr ? int(static_cast<const uchar*>(ff) - buffer_.data()) : end_;
            countZeros(stop);
            skipped += stop - at_;
            at_ = stop;
            if (ff != nullptr)
                return skipped;
        }
    }
    bool atEnd() const { return at_ == end_ && ended_; }
    qint64 zerosSkipped() const { return zeros_; }

    int bigEndian16()
    {
        const int high = next();
        const int low = next();
        return high < 0 || low < 0 ? -1 : high << 8 | low;
    }

private:
    // The zero bytes that end buffer_[at_, stop), added to those before when all of it is zero.
    void countZeros(int stop)
    {
        int i = stop;
        while (i > at_ && buffer_[size_t(i - 1)] == 0)
            --i;
        zeros_ = i == at_ ? zeros_ + (stop - at_) : stop - i;
    }

    bool refill()
    {
        const qint64 read = file_.read(reinterpret_cast<char*>(buffer_.data()), qint64(buffer_.size()));
        at_ = 0;
        end_ = read > 0 ? int(read) : 0;
        ended_ = end_ == 0;
        return !ended_;
    }

    QIODevice& file_;
    std::array<uchar, 64 * 1024> buffer_{};
    int at_ = 0;
    int end_ = 0;
    qint64 zeros_ = 0;
    bool ended_ = false;
};

constexpr int kSoi = 0xd8, kEoi = 0xd9, kSos = 0xda, kTem = 0x01;

bool isRestart(int marker) { return marker >= 0xd0 && marker <= 0xd7; }

// The frames libjpeg decodes: Huffman sequential and progressive, arithmetic sequential and
// progressive (lossless and hierarchical ones it refuses).
bool isSupportedFrame(int marker)
{
    return marker == 0xc0 || marker == 0xc1 || marker == 0xc2 || marker == 0xc9 || marker == 0xca;
}

// The next marker as libjpeg's reader finds it: bytes before it skipped, fill bytes 0xFF taken
// as one, a stuffed 0xFF 0x00 skipped like any other byte. -1 at the end of the file.
int nextMarker(ByteReader& in)
{
    for (;;) {
        in.skipToFF();
        int byte = in.next();
        while (byte == 0xff)
            byte = in.next();
        if (byte < 0)
            return -1;
        if (byte != 0)
            return byte;
    }
}

struct Component {
    int id = 0;
    int h = 1, v = 1;
    qint64 blocksWide = 0, blocksHigh = 0;
    bool dcStarted = false;
};

struct Frame {
    std::array<Component, 4> components{};
    int count = 0;
    int hMax = 1, vMax = 1;
    qint64 mcusWide = 0, mcusHigh = 0;

    Component* find(int id)
    {
        for (int i = 0; i < count; ++i)
            if (components[size_t(i)].id == id)
                return &components[size_t(i)];
        return nullptr;
    }
};

qint64 ceilDiv(qint64 a, qint64 b) { return (a + b - 1) / b; }

bool readFrame(ByteReader& in, int marker, JpegSurvey& survey, Frame& frame)
{
    const int length = in.bigEndian16();
    in.next(); // precision
    const int height = in.bigEndian16();
    const int width = in.bigEndian16();
    const int count = in.next();
    if (length < 8 || height <= 0 || width <= 0 || count < 1 || count > 4 || length != 8 + 3 * count)
        return false;
    frame.count = count;
    for (int i = 0; i < count; ++i) {
        Component& component = frame.components[size_t(i)];
        component.id = in.next();
        const int sampling = in.next();
        in.next(); // quantisation table
        if (sampling < 0)
            return false;
        component.h = std::clamp(sampling >> 4, 1, 4);
        component.v = std::clamp(sampling & 15, 1, 4);
        frame.hMax = std::max(frame.hMax, component.h);
        frame.vMax = std::max(frame.vMax, component.v);
    }
    frame.mcusWide = ceilDiv(width, 8 * frame.hMax);
    frame.mcusHigh = ceilDiv(height, 8 * frame.vMax);
    for (int i = 0; i < count; ++i) {
        Component& component = frame.components[size_t(i)];
        component.blocksWide = ceilDiv(ceilDiv(qint64(width) * component.h, frame.hMax), 8);
        component.blocksHigh = ceilDiv(ceilDiv(qint64(height) * component.v, frame.vMax), 8);
        survey.pictureBlocks += component.blocksWide * component.blocksHigh;
    }
    survey.framed = true;
    survey.size = QSize(width, height);
    survey.arithmetic = marker >= 0xc9;
    survey.progressive = marker == 0xc2 || marker == 0xca;
    return true;
}

// Reads a scan header and its entropy-coded data; returns the marker that ends the data, or -1
// at the end of the file.
int readScan(ByteReader& in, JpegSurvey& survey, Frame& frame)
{
    const int length = in.bigEndian16();
    const int count = in.next();
    if (length < 6 || count < 1 || count > 4 || length != 6 + 2 * count)
        return -2;
    std::array<Component*, 4> inScan{};
    for (int i = 0; i < count; ++i) {
        inScan[size_t(i)] = frame.find(in.next());
        in.next(); // tables
    }
    const int spectralStart = in.next();
    in.next(); // spectral end
    const int approximation = in.next();
    if (approximation < 0)
        return -1;
    const bool dcScan = spectralStart == 0;
    const bool firstPass = (approximation >> 4) == 0;

    qint64 blocks = 0;
    if (count == 1) {
        if (inScan[0] != nullptr)
            blocks = inScan[0]->blocksWide * inScan[0]->blocksHigh;
    } else {
        for (int i = 0; i < count; ++i)
            if (inScan[size_t(i)] != nullptr)
                blocks += qint64(inScan[size_t(i)]->h) * inScan[size_t(i)]->v;
        blocks *= frame.mcusWide * frame.mcusHigh;
    }
    for (int i = 0; i < count; ++i)
        if (inScan[size_t(i)] != nullptr && survey.progressive && dcScan && firstPass)
            inScan[size_t(i)]->dcStarted = true;
    ++survey.scans;
    survey.scanBlocks += blocks;

    // The data runs to the first marker that is not a restart marker.
    qint64 bytes = 0;
    qint64 zeros = 0;
    int marker = -1;
    for (;;) {
        bytes += in.skipToFF();
        if (in.atEnd())
            break;
        zeros = in.zerosSkipped();
        int byte = in.next();
        ++bytes;
        while (byte == 0xff) {
            byte = in.next();
            ++bytes;
        }
        if (byte < 0)
            break;
        if (byte != 0 && !isRestart(byte)) {
            bytes -= 2; // the marker itself
            marker = byte;
            survey.mostPaddingBytes = std::max(survey.mostPaddingBytes, zeros);
            break;
        }
    }
    survey.entropyBytes += bytes;
    survey.endsInScan = marker < 0;

    // The least a Huffman code takes is one bit: a sequential block has at least a DC code and an
    // end of block, a progressive DC scan one code (or one bit of refinement) for each block.
    // Fewer bits than that and libjpeg runs out of data within the scan.
    if (!survey.arithmetic && (!survey.progressive || dcScan)) {
        const qint64 leastBits = blocks * (survey.progressive ? 1 : 2);
        if (bytes * 8 < leastBits)
            survey.scanTooShort = true;
    }
    return marker;
}

} // namespace

JpegSurvey surveyJpeg(QIODevice& file)
{
    JpegSurvey survey;
    Frame frame;
    ByteReader in(file);
    if (in.next() == 0xff && in.next() == kSoi) {
        int marker = nextMarker(in);
        while (marker >= 0 && marker != kEoi) {
            if (marker == kSos && survey.framed) {
                marker = readScan(in, survey, frame);
                if (marker == -2)
                    break;
                continue;
            }
            if (marker == kSos || (!isRestart(marker) && marker != kSoi && marker != kTem)) {
                if (isSupportedFrame(marker) && !survey.framed && survey.scans == 0) {
                    if (!readFrame(in, marker, survey, frame))
                        break;
                } else {
                    const int length = in.bigEndian16();
                    if (length < 2 || !in.skip(length - 2))
                        break;
                }
            }
            marker = nextMarker(in);
        }
    }
    if (survey.progressive)
        for (int i = 0; i < frame.count; ++i)
            survey.componentWithoutDc |= !frame.components[size_t(i)].dcStarted;
    file.seek(0);
    return survey;
}

} // namespace quill
