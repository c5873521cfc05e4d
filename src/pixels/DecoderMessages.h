#pragma once

#include <QMessageLogContext>
#include <QString>

namespace quill {

// Qt's picture decoders report damaged files themselves, through Qt's logging (Qt's lines and
// libpng's). A failed load already says what matters in the loader's own message; these lines
// are not for the user. True for such a line: the programs' message handlers drop it.
// (libtiff's reports, which bypass Qt's logging, prepareLoading turns off.)
bool isDecoderMessage(const QMessageLogContext& context, const QString& message);

// Outside a desktop session Qt notes that it makes up a runtime folder; neither program keeps
// anything there, so the note tells the user nothing. True for that note.
bool isRuntimeFolderNotice(const QString& message);

} // namespace quill
