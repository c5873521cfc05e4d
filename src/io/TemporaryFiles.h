#pragma once

#include <QByteArray>

namespace quill {

// A named temporary file (or private folder) this process has in flight. While the object
// lives, SIGINT, SIGTERM and SIGHUP remove the name (see removeTemporariesOnSignals). It is
// registered before the file is made, so no moment is left in which a signal would miss it.
class InFlightTemporary {
public:
    enum class Kind { File, Folder };
    explicit InFlightTemporary(const QByteArray& path, Kind kind = Kind::File);
    ~InFlightTemporary();
    InFlightTemporary(const InFlightTemporary&) = delete;
    InFlightTemporary& operator=(const InFlightTemporary&) = delete;

private:
    int slot_;
};

// Installs handlers for SIGINT, SIGTERM and SIGHUP (unless they are ignored, as under nohup)
// that remove every temporary in flight, then end the process by the same signal, so that its
// parent sees the usual status (130, 143, 129).
void removeTemporariesOnSignals();

// A fresh name for a temporary file in `folder`, which says that it is one of ours and which
// process made it: ".quillmark-PID-XXXXXXXX.tmp".
QByteArray temporaryNameIn(const QByteArray& folder);

// True for a name temporaryNameIn gives (or an earlier version's ".quillmark-XXXXXX").
bool isTemporaryName(const char* name);

// Removes what killed runs left in `folder`: our temporary names, older than this process and
// held by no writer (a writer keeps a lock on its file while it lives). Done once per folder
// in a process; nothing else is touched, and a folder that cannot be read is left alone.
void removeLeftoverTemporaries(const QByteArray& folder);

} // namespace quill
