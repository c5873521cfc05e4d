#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <mutex>

namespace quill {

// What an output was made from: the photo's path (absolute), size and modification time, or for
// the photo on standard input "-" and a digest of its bytes.
struct PhotoState {
    QString photo;
    qint64 size = -1;
    qint64 modified = 0;  // nanoseconds since the epoch
    QByteArray digest;    // standard input only
    bool operator==(const PhotoState&) const = default;
};

// The state of the photo file at `path` now; for standard input (`fromStandardInput`) the state
// of its copy's bytes. An unreadable photo gives size -1, which matches no record.
PhotoState photoStateOf(const QString& path, bool fromStandardInput = false);

// The record of the outputs made into a folder: `.quillmark.manifest.jsonl` in it, one JSON line
// per event, appended whole (O_APPEND, one write each) and read at the first look, as build tools
// keep a log of what they built. Before an output is written a line says it is being written for
// a photo; once it has its name a second line says it was made, from which photo state and with
// which options. So a file of that name is known to be this program's, and to be current only when
// its last line says "made" from the same photo with the same options: a kill between the two
// lines leaves a file that is remade, never kept. No extended attributes: it works on FAT too.
// Another run writing into the folder at the same time adds its own lines: a file not known from
// the lines read is looked up again in what was appended since, and one whose last line says a
// run still alive (the same process, started at the same time, since the same boot) is writing
// it is that run's to write. Thread-safe.
class OutputRecords {
public:
    static constexpr const char* kFileName = ".quillmark.manifest.jsonl";

    // What an existing file of that name is, by its last line.
    enum class Standing {
        Unrecorded, // no line: not made by this program here; never replaced without --overwrite
        Current,    // made from this photo as it is now, with these options: kept
        Stale,      // made or being written for this photo, but from another state or options: remade
        Foreign,    // made for another photo
        InHand,     // being written at this moment for this photo by another run, which keeps it
    };

    // `startNew`: false to add lines only to a record that exists already (a run with
    // --overwrite, which replaces whatever it finds, leaves a folder without a record as it was).
    explicit OutputRecords(bool startNew = true) : startNew_(startNew) {}
    OutputRecords(const OutputRecords&) = delete;
    OutputRecords& operator=(const OutputRecords&) = delete;

    // The record's folder is `root`; `output` is a path inside it.
    Standing standing(const QString& root, const QString& output, const PhotoState& photo, const QByteArray& options);
    // The photo a Foreign output was made for, for the message.
    QString madeFor(const QString& root, const QString& output);
    // Appends the line before the output is written, and the one after. Throw quill::Error.
    void writing(const QString& root, const QString& output, const PhotoState& photo);
    void made(const QString& root, const QString& output, const PhotoState& photo, const QByteArray& options);
    // Writes the records to disk (fdatasync) and closes them; the first error as quill::Error.
    void finish();

    ~OutputRecords();

private:
    struct Line {
        bool made = false;
        PhotoState photo;
        QByteArray options;
        QByteArray writer; // a line before the file is written: the run that writes it
    };
    struct Folder;
    Folder& folder(const QString& root);
    void readNewLines(Folder& folder);
    Standing standingOf(const Folder& folder, const QString& file, const PhotoState& photo, const QByteArray& options) const;
    void append(Folder& folder, const QString& root, const QByteArray& line);

    const bool startNew_;
    std::mutex mutex_;
    QHash<QString, std::shared_ptr<Folder>> folders_;
};

} // namespace quill
