#include "ArtTextFile.h"

#include "Error.h"
#include "FileNames.h"
#include "TextPreparation.h"

#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quill {
namespace {

// What preparation removes: a run of them separates what is around it as one of them does.
bool isRemoved(QChar c)
{
    switch (c.unicode()) {
    case u'\n': case u'\r': case u',': case u'.': case u'\'': case u'"': case u':':
        return true;
    default:
        return false;
    }
}

// The text as it comes, cut once it prepares to more than `cells` characters: the first `cells`
// cannot change then, since a combining mark only joins the character just before it.
class TextUpTo {
public:
    explicit TextUpTo(qsizetype cells) : cells_(cells) {}

    bool full() const { return full_; }
    QString text() const { return text_; }

    void add(QStringView part)
    {
        for (qsizetype i = 0; i < part.size() && !full_; ++i) {
            const QChar c = part[i];
            if (isRemoved(c)) {
                if (!text_.isEmpty() && isRemoved(text_.back()))
                    continue; // the run is kept as its first
            } else if (++kept_ > nextCheck_) {
                check();
            }
            text_ += c;
        }
    }

private:
    void check()
    {
        // Prepared anew each time the text has doubled: as often as a few times in all.
        nextCheck_ = kept_ * 2;
        if (prepareText(text_.toUpper()).size() > cells_)
            full_ = true;
    }

    qsizetype cells_;
    QString text_;
    qsizetype kept_ = 0;
    qsizetype nextCheck_ = 0;
    bool full_ = false;
};

[[noreturn]] void cannotRead(const QString& path, const QString& reason)
{
    throw Error(QStringLiteral("cannot read the text file \"%1\": %2").arg(path, reason));
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString readArtTextFile(const QString& path, qsizetype cells)
{
    const int fd = ::open(fileNameBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        cannotRead(path, systemReason(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        cannotRead(path, S_ISDIR(status.st_mode) ? systemReason(EISDIR)
                                                 : QStringLiteral("not a regular file, which may never end"));
    }
    TextUpTo text(cells);
    QStringDecoder decoder(QStringDecoder::Utf8);
    qint64 left = status.st_size; // a file that grows while it is read is read to this size
    char buffer[64 * 1024];
    while (left > 0 && !text.full()) {
        const ssize_t got = ::read(fd, buffer, size_t(std::min<qint64>(left, sizeof buffer)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            cannotRead(path, systemReason(error));
        }
        if (got == 0)
            break;
        left -= got;
        const QString part = decoder.decode(QByteArrayView(buffer, got));
        text.add(part);
    }
    ::close(fd);
    return text.text();
}

QString artTextFor(const QString& text, qsizetype cells)
{
    TextUpTo upTo(cells);
    upTo.add(text);
    return upTo.text();
}

} // namespace quill
