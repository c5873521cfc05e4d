#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace quill {

// Reports a batch on a stream (stderr): a progress bar redrawn in place when the stream is a
// terminal, one plain line per photo otherwise. Failures always get a line of their own.
// Every member may be called from any thread.
class Progress {
public:
    Progress(std::FILE* stream, bool terminal, int total);
    ~Progress();

    void converted(const QString& photo, const QStringList& written);
    void failed(const QString& message);
    // --skip-existing: every output of the photo was there.
    void skipped(const QString& photo, const QStringList& kept);
    // A line of its own that leaves the bar intact (notes, Qt's warnings).
    void line(const QString& text);
    // The closing summary.
    void finish();

    int failures() const;

    // Routes Qt's own messages through line() while this object lives, so they do not break the bar.
    void captureQtMessages();

private:
    void clearBar();
    void drawBar();
    void print(const QString& text);

    std::FILE* stream_;
    bool terminal_;
    int total_;
    int done_ = 0;
    int failed_ = 0;
    int skipped_ = 0;
    QString last_; // the photo converted last, shown beside the bar
    mutable QMutex mutex_;
    bool capturing_ = false;
    QtMessageHandler previousHandler_ = nullptr;
};

} // namespace quill
