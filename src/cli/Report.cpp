/*
 * Appends JSON lines to a file or standard output from a thread of its own. add builds a line on
 * the caller's thread and queues it under mutex_; writeLines takes lines from the front and writes
 * them with the mutex released. finish and the destructor both set ending_, wake the writer and
 * join it, and finish then reports the first write error.
 */
#include "Report.h"

#include "Batch.h"
#include "Error.h"
#include "FileNames.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quill {

Report::Report(const QString& path) : path_(path)
{
    if (path == u"-") {
        fd_ = STDOUT_FILENO;
    } else {
        fd_ = ::open(fileNameBytes(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (fd_ < 0)
            throw Error(QStringLiteral("cannot open the report \"%1\": %2").arg(path, errors::systemReason(errno)));
        ownsFd_ = true;
    }
    // Started last, when fd_ is set; a failed open has thrown by now and leaves no thread to join.
    writer_ = std::thread([this] { writeLines(); });
}

// Ends the writer if finish was not called; after finish the thread is no longer joinable. A write
// error is not reported from here.
Report::~Report()
{
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    added_.notify_one();
    if (writer_.joinable())
        writer_.join();
    if (ownsFd_)
        ::close(fd_);
}

QByteArray Report::line(const QString& photo, const JobResult& result)
{
    QJsonObject object{
        {QStringLiteral("photo"), photo},
        {QStringLiteral("status"), result.converted ? QStringLiteral("converted") : result.skipped ? QStringLiteral("skipped") : QStringLiteral("failed")},
        {QStringLiteral("outputs"), QJsonArray::fromStringList(result.written)},
        {QStringLiteral("kept"), QJsonArray::fromStringList(result.kept)},
        {QStringLiteral("message"), result.error},
        {QStringLiteral("milliseconds"), result.milliseconds},
    };
    // The size is known only of a photo that was read.
    object.insert(QStringLiteral("width"), result.photoSize.isValid() ? QJsonValue(result.photoSize.width()) : QJsonValue());
    // An invalid size becomes JSON null, so the keys are present for failed photos too.
    object.insert(QStringLiteral("height"), result.photoSize.isValid() ? QJsonValue(result.photoSize.height()) : QJsonValue());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void Report::add(const QString& photo, const JobResult& result)
{
    // The JSON is built before locking, so the mutex is held just for the move into the queue.
    QByteArray text = line(photo, result) + '\n';
    {
        const std::lock_guard lock(mutex_);
        lines_.push_back(std::move(text));
    }
    added_.notify_one();
}

void Report::finish()
{
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    added_.notify_one();
    if (writer_.joinable())
        writer_.join();
    // Read without the mutex: only the writer sets it, and the writer has been joined.
    if (writeError_ != 0)
        throw Error(QStringLiteral("cannot write the report \"%1\": %2").arg(path_, errors::systemReason(writeError_)));
}

int Report::writeWhole(const QByteArray& text)
{
    // One write per line: lines of runs appending to the same report never interleave.
    const char* data = text.constData();
    qsizetype left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            // Saved first, as lseek and ftruncate may change errno.
            const int error = errno;
            // A line cut short (a full disk) is taken back, so the file stays whole lines for the
            // next run to append to. Appending, the offset is the end of what was written.
            const qsizetype partial = text.size() - left;
            // If 40 bytes of a 100-byte line reached a file of 1000, the offset is 1040 and the
            // file is cut back to 1000. On a pipe lseek gives -1, which fails the test below, as
            // does the -1 set when nothing was written.
            const off_t end = partial > 0 ? ::lseek(fd_, 0, SEEK_CUR) : -1;
            if (end >= partial)
                ::ftruncate(fd_, end - partial);
            return error;
        }
        data += written;
        left -= written;
    }
    return 0;
}

void Report::writeLines()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        added_.wait(lock, [this] { return ending_ || !lines_.empty(); });
        // The queue is tested, not ending_, so lines added before the end are still written.
        if (lines_.empty())
            return; // ending, and everything written
        const QByteArray text = std::move(lines_.front());
        lines_.pop_front();
        lock.unlock();
        // After an error the remaining lines are taken out and dropped, so the queue empties and
        // the first error is kept.
        if (writeError_ == 0)
            writeError_ = writeWhole(text);
        lock.lock();
    }
}

} // namespace quill
