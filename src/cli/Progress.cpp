/*
 * Keeps the counts of a batch and shows them on one stream, as a bar redrawn in place or as plain
 * lines. Each reporting call holds the mutex from the change of the counts to the end of its
 * output, so calls from several threads cannot mix their text. A lasting line on a terminal is
 * made by clearing the bar, printing, and drawing the bar again below it. Captured Qt messages
 * reach the same path through a global pointer to the capturing object.
 */
#include "Progress.h"

#include "DecoderMessages.h"
#include "PrintedText.h"

#include <QMutexLocker>
#include <atomic>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quill {
namespace {

// A Qt message handler is a plain function with no argument for an object, so the object to report
// to is kept here. While it is null, routeQtMessage drops what it gets.
std::atomic<Progress*> capturingProgress{nullptr};

void routeQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // A fatal message is let through even if it looks like a decoder's, because Qt ends the
    // program after it.
    if (type != QtFatalMsg && isDecoderMessage(context, message))
        return; // the photo's own failure line says what matters
    if (Progress* progress = capturingProgress.load())
        progress->line(qFormatLogMessage(type, context, message));
}

int terminalColumns(std::FILE* stream)
{
    winsize size{};
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace

Progress::Progress(std::FILE* stream, bool terminal, int total) : stream_(stream), terminal_(terminal), total_(total)
{
    const QMutexLocker lock(&mutex_);
    drawBar();
}

Progress::~Progress()
{
    if (capturing_) {
        // Cleared before the old handler is put back: a message arriving in between finds null
        // instead of an object that is going away.
        capturingProgress.store(nullptr);
        qInstallMessageHandler(previousHandler_);
    }
}

void Progress::captureQtMessages()
{
    capturing_ = true;
    // Set before the handler is installed, so that the first message routed already finds its
    // object.
    capturingProgress.store(this);
    previousHandler_ = qInstallMessageHandler(routeQtMessage);
}

void Progress::converted(const QString& photo, const QStringList& written)
{
    const QMutexLocker lock(&mutex_);
    ++done_;
    last_ = photo;
    if (terminal_)
        drawBar();
    else
        print(QStringLiteral("[%1/%2] %3 -> %4").arg(done_).arg(total_).arg(photo, written.join(QStringLiteral(", "))));
}

void Progress::failed(const QString& message)
{
    const QMutexLocker lock(&mutex_);
    ++done_;
    ++failed_;
    clearBar();
    print(QStringLiteral("quillmark-convert: [%1/%2] %3").arg(done_).arg(total_).arg(message));
    drawBar();
}

void Progress::skipped(const QString& photo, const QStringList& kept)
{
    const QMutexLocker lock(&mutex_);
    ++done_;
    ++skipped_;
    last_ = photo;
    if (terminal_)
        drawBar();
    else
        print(QStringLiteral("[%1/%2] %3: skipped, %4 %5").arg(done_).arg(total_)
                  .arg(photo, kept.join(QStringLiteral(", ")), kept.size() == 1 ? QStringLiteral("exists") : QStringLiteral("exist")));
}

void Progress::line(const QString& text)
{
    const QMutexLocker lock(&mutex_);
    clearBar();
    print(text);
    drawBar();
}

void Progress::finish()
{
    const QMutexLocker lock(&mutex_);
    clearBar();
    // Skipped photos are counted only when there are some, so that a run without them reads as ever.
    const QString skipped = skipped_ == 0 ? QString() : QStringLiteral(", %1 skipped").arg(skipped_);
    // done_ counts every photo that ended, however it ended, so the converted ones are what
    // remains: 10 done with 1 failed and 2 skipped gives 7.
    if (failed_ == 0)
        print(QStringLiteral("quillmark-convert: %1 of %2 photos converted%3.").arg(done_ - skipped_).arg(total_).arg(skipped));
    else
        print(QStringLiteral("quillmark-convert: %1 of %2 photos converted%3; %4 failed.")
                  .arg(done_ - failed_ - skipped_).arg(total_).arg(skipped).arg(failed_));
    total_ = 0; // no bar after the summary
}

int Progress::failures() const
{
    const QMutexLocker lock(&mutex_);
    return failed_;
}

// clearBar, drawBar and print rely on the caller holding the mutex. They must not lock it
// themselves, as a QMutex is not recursive.
void Progress::clearBar()
{
    if (terminal_)
        std::fputs("\r\x1b[2K", stream_);
}

void Progress::drawBar()
{
    // The test for 0 covers an empty batch and the time after finish, and protects the division
    // below.
    if (!terminal_ || total_ == 0)
        return;
    constexpr int kBarWidth = 30;
    // Rounded down, so the bar is full only when every photo has ended: 7 of 20 gives 210 / 20 =
    // 10 marks.
    const int filled = done_ * kBarWidth / total_;
    QString bar = QStringLiteral("[%1%2] %3/%4").arg(QString(filled, u'#'), QString(kBarWidth - filled, u'-'))
                      .arg(done_).arg(total_);
    if (failed_ > 0)
        bar += QStringLiteral(" (%1 failed)").arg(failed_);
    if (skipped_ > 0)
        bar += QStringLiteral(" (%1 skipped)").arg(skipped_);
    if (!last_.isEmpty())
        bar += u' ' + withControlsEscaped(last_);
    const int columns = terminalColumns(stream_) - 1; // never wrap: \r must return to this line
    if (bar.size() > columns)
        bar = bar.left(columns);
    std::fputs("\r\x1b[2K", stream_);
    std::fputs(bar.toLocal8Bit().constData(), stream_);
    std::fflush(stream_);
}

void Progress::print(const QString& text)
{
    std::fputs(withControlsEscaped(text).toLocal8Bit().constData(), stream_);
    std::fputc('\n', stream_);
    std::fflush(stream_);
}

} // namespace quill
