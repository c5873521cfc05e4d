#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace quill {

struct JobResult;

// --report: one JSON object per photo, one line each, as the photos end (JSON Lines). The lines
// are appended, each with one write, so a run that resumes an earlier one adds to its account;
// a line is written whole or not at all.
// One thread writes them all; add() may be called from any thread.
class Report {
public:
    // Opens `path` for appending, made if missing ("-": standard output). Throws quill::Error.
    explicit Report(const QString& path);
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    void add(const QString& photo, const JobResult& result);
    // Writes every line added and ends the writer. Throws quill::Error when a line could not be
    // written.
    void finish();

    // The line of one photo, without its line feed.
    static QByteArray line(const QString& photo, const JobResult& result);

private:
    void writeLines();
    // Appends `text`, or nothing of it; 0 or the error.
    int writeWhole(const QByteArray& text);

    QString path_;
    int fd_ = -1;
    bool ownsFd_ = false;
    std::mutex mutex_;
    std::condition_variable added_;
    std::deque<QByteArray> lines_;
    bool ending_ = false;
    int writeError_ = 0;
    std::thread writer_;
};

} // namespace quill
