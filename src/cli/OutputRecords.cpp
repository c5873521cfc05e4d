#include "OutputRecords.h"

#include "Error.h"
#include "FileNames.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quill {
namespace {

// A path in a line: JSON holds text, so the bytes of a name that are not UTF-8 are written as
// %HH, and "%" itself as %25.
QString pathInLine(const QString& path)
{
    QString text;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        if (c == u'%')
            text += QStringLiteral("%25");
        else if (isEscapedByte(c) && (i == 0 || !path[i - 1].isHighSurrogate()))
            text += QStringLiteral("%%1").arg(int(c.unicode() - 0xDC00), 2, 16, QLatin1Char('0')).toUpper();
        else
            text += c;
    }
    return text;
}

QString pathOfLine(const QString& text)
{
    QString path;
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool ok = false;
        const int byte = text[i] == u'%' && i + 2 < text.size() ? text.mid(i + 1, 2).toInt(&ok, 16) : 0;
        if (ok) {
            path += byte == '%' ? QChar(u'%') : QChar(char16_t(0xDC00 + byte));
            i += 2;
        } else {
            path += text[i];
        }
    }
    return path;
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString relativeTo(const QString& root, const QString& output)
{
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    return output.startsWith(prefix) ? output.mid(prefix.size()) : QFileInfo(output).fileName();
}

QByteArray firstLineOf(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[1024];
    const ssize_t got = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    return got > 0 ? QByteArray(buffer, got).split('\n').first() : QByteArray();
}

// When the process started, in clock ticks since the boot: field 22 of /proc/PID/stat, after the
// name, which may hold spaces and brackets.
QByteArray startOf(const QByteArray& pid)
{
    const QByteArray stat = firstLineOf("/proc/" + pid + "/stat");
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
    return fields.size() > 19 ? fields[19] : QByteArray();
}

// This process as a writer: "BOOT PID START", or empty without /proc, when no writer is known.
QByteArray thisWriter()
{
    static const QByteArray writer = [] {
        const QByteArray boot = firstLineOf("/proc/sys/kernel/random/boot_id");
        const QByteArray pid = QByteArray::number(::getpid());
        const QByteArray start = startOf(pid);
        return boot.isEmpty() || start.isEmpty() ? QByteArray() : boot + ' ' + pid + ' ' + start;
    }();
    return writer;
}

// True when `writer` is another run that is still alive: the same boot, and its process id held
// by a process that started when it did.
bool isAnotherLiveRun(const QByteArray& writer)
{
    const QList<QByteArray> parts = writer.split(' ');
    const QList<QByteArray> mine = thisWriter().split(' ');
    if (parts.size() != 3 || mine.size() != 3 || parts[0] != mine[0] || writer == thisWriter())
        return false;
    return startOf(parts[1]) == parts[2];
}

} // namespace

PhotoState photoStateOf(const QString& path, bool fromStandardInput)
{
    PhotoState state;
    state.photo = fromStandardInput ? QStringLiteral("-") : QDir::cleanPath(QDir::current().absoluteFilePath(path));
    const QByteArray name = fileNameBytes(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return state;
    state.size = qint64(status.st_size);
    if (!fromStandardInput) {
        state.modified = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
        return state;
    }
    // The copy of standard input is made anew each run: its bytes say which photo it is.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        state.size = -1;
        return state;
    }
    QCryptographicHash digest(QCryptographicHash::Sha256);
    char buffer[64 * 1024];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            state.size = -1;
            break;
        }
        digest.addData(QByteArrayView(buffer, got));
    }
    ::close(fd);
    state.digest = digest.result().toHex();
    return state;
}

struct OutputRecords::Folder {
    QString path; // of the record file
    QHash<QString, Line> last; // the last line of each output, by its path inside the folder
    qint64 read = 0; // the bytes of whole lines read so far
    int fd = -1;
    bool endsInLineFeed = true;
};

OutputRecords::~OutputRecords()
{
    for (const auto& folder : std::as_const(folders_))
        if (folder->fd >= 0)
            ::close(folder->fd);
}

OutputRecords::Folder& OutputRecords::folder(const QString& root)
{
    std::shared_ptr<Folder>& found = folders_[root];
    if (found)
        return *found;
    found = std::make_shared<Folder>();
    found->path = (root.endsWith(u'/') ? root : root + u'/') + QLatin1String(kFileName);
    readNewLines(*found);
    return *found;
}

void OutputRecords::readNewLines(Folder& records)
{
    const int fd = ::open(fileNameBytes(records.path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    QByteArray bytes;
    char buffer[64 * 1024];
    for (ssize_t got; (got = ::pread(fd, buffer, sizeof buffer, records.read + bytes.size())) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        bytes.append(buffer, got);
    }
    ::close(fd);
    if (records.fd < 0) // lines of others' runs only matter to our own appends before we write
        records.endsInLineFeed = bytes.isEmpty() ? records.endsInLineFeed : bytes.endsWith('\n');
    // A last line without its line feed was cut short by a kill or a full disk, or is being
    // written by another run: not taken yet.
    const qsizetype whole = bytes.lastIndexOf('\n') + 1;
    records.read += whole;
    for (const QByteArray& text : bytes.left(whole).split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(text).object();
        const QString file = object.value(u"file").toString();
        if (file.isEmpty())
            continue;
        Line line;
        line.made = object.value(u"made").toBool();
        line.photo.photo = pathOfLine(object.value(u"photo").toString());
        line.photo.size = qint64(object.value(u"size").toDouble(-1));
        line.photo.modified = object.value(u"modified").toString().toLongLong();
        line.photo.digest = object.value(u"digest").toString().toLatin1();
        line.options = object.value(u"options").toString().toLatin1();
        line.writer = object.value(u"writer").toString().toLatin1();
        records.last.insert(pathOfLine(file), line);
    }
}

OutputRecords::Standing OutputRecords::standingOf(const Folder& records, const QString& file, const PhotoState& photo,
                                                  const QByteArray& options) const
{
    const auto line = records.last.constFind(file);
    if (line == records.last.constEnd())
        return Standing::Unrecorded;
    if (line->photo.photo != photo.photo)
        return Standing::Foreign;
    if (line->made && line->photo == photo && photo.size >= 0 && line->options == options)
        return Standing::Current;
    if (!line->made && isAnotherLiveRun(line->writer))
        return Standing::InHand;
    return Standing::Stale;
}

OutputRecords::Standing OutputRecords::standing(const QString& root, const QString& output, const PhotoState& photo,
                                                const QByteArray& options)
{
    const std::lock_guard lock(mutex_);
    Folder& records = folder(root);
    const QString file = relativeTo(root, output);
    const Standing first = standingOf(records, file, photo, options);
    if (first == Standing::Current || first == Standing::InHand)
        return first;
    // Another run may have written it since the lines were read.
    readNewLines(records);
    return standingOf(records, file, photo, options);
}

QString OutputRecords::madeFor(const QString& root, const QString& output)
{
    const std::lock_guard lock(mutex_);
    return folder(root).last.value(relativeTo(root, output)).photo.photo;
}

void OutputRecords::append(Folder& records, const QString& root, const QByteArray& line)
{
    Q_UNUSED(root);
    if (records.fd < 0) {
        records.fd = ::open(fileNameBytes(records.path).constData(),
                            O_WRONLY | O_APPEND | O_CLOEXEC | (startNew_ ? O_CREAT : 0), 0666);
        if (records.fd < 0 && errno == ENOENT && !startNew_)
            return;
        if (records.fd < 0)
            throw Error(QStringLiteral("cannot write the record of outputs \"%1\": %2")
                            .arg(records.path, systemReason(errno)));
    }
    // After a line cut short, the next starts on a line of its own. One write for the line, so
    // that the lines of runs at once never mix.
    const QByteArray text = (records.endsInLineFeed ? QByteArray() : QByteArray("\n")) + line + '\n';
    const ssize_t written = ::write(records.fd, text.constData(), size_t(text.size()));
    if (written != text.size()) {
        records.endsInLineFeed = false;
        throw Error(QStringLiteral("cannot write the record of outputs \"%1\": %2")
                        .arg(records.path, written < 0 ? systemReason(errno) : systemReason(ENOSPC)));
    }
    records.endsInLineFeed = true;
}

void OutputRecords::writing(const QString& root, const QString& output, const PhotoState& photo)
{
    const std::lock_guard lock(mutex_);
    Folder& records = folder(root);
    const QString file = relativeTo(root, output);
    const QJsonObject object{{QStringLiteral("file"), pathInLine(file)},
                             {QStringLiteral("made"), false},
                             {QStringLiteral("photo"), pathInLine(photo.photo)},
                             {QStringLiteral("writer"), QString::fromLatin1(thisWriter())}};
    append(records, root, QJsonDocument(object).toJson(QJsonDocument::Compact));
    records.last[file] = Line{false, photo, {}, thisWriter()};
}

void OutputRecords::made(const QString& root, const QString& output, const PhotoState& photo, const QByteArray& options)
{
    const std::lock_guard lock(mutex_);
    Folder& records = folder(root);
    const QString file = relativeTo(root, output);
    QJsonObject object{{QStringLiteral("file"), pathInLine(file)},
                       {QStringLiteral("made"), true},
                       {QStringLiteral("photo"), pathInLine(photo.photo)},
                       {QStringLiteral("size"), double(photo.size)},
                       // Nanoseconds do not fit a JSON number exactly.
                       {QStringLiteral("modified"), QString::number(photo.modified)},
                       {QStringLiteral("options"), QString::fromLatin1(options)}};
    if (!photo.digest.isEmpty())
        object.insert(QStringLiteral("digest"), QString::fromLatin1(photo.digest));
    append(records, root, QJsonDocument(object).toJson(QJsonDocument::Compact));
    records.last[file] = Line{true, photo, options, {}};
}

void OutputRecords::finish()
{
    const std::lock_guard lock(mutex_);
    int error = 0;
    QString failed;
    for (const auto& records : std::as_const(folders_)) {
        if (records->fd < 0)
            continue;
        if (::fdatasync(records->fd) != 0 && error == 0) {
            error = errno;
            failed = records->path;
        }
        ::close(records->fd);
        records->fd = -1;
    }
    if (error != 0)
        throw Error(QStringLiteral("cannot write the record of outputs \"%1\": %2").arg(failed, systemReason(error)));
}

} // namespace quill
