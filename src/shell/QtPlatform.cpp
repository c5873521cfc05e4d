#include "QtPlatform.h"

#include "FileNames.h"
#include "FrameEstimate.h"
#include "Form.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>

namespace quill {
namespace {

// A dialog whose name field starts empty. Given a folder that does not exist, QFileDialog would
// open in its parent with the folder's name as the file name; such a folder is not used instead,
// and the dialog opens where it would by itself.
void startIn(QFileDialog& dialog, const QString& folder)
{
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        dialog.setDirectory(folder);
}

// A dialog belongs to the screen it was asked from, so the window manager keeps it above that
// screen; while the About window stays on top of everything, the dialog stays on top as well and,
// being the newer window, opens above it.
void ownByTheScreen(QDialog& dialog)
{
    if (Form* owner = Form::dialogOwner())
        dialog.setParent(owner, dialog.windowFlags());
    if (Form::stayOnTopWindowShown())
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
}

std::optional<QString> runFileDialog(QFileDialog& dialog)
{
    ownByTheScreen(dialog);
    // A name typed with its completion list open leaves the list open, holding the keyboard, until
    // the dialog is destroyed, which waits for the dialog's folder reader: the first key typed on
    // the screen below meanwhile is lost. The list closes as the name is taken.
    QObject::connect(&dialog, &QFileDialog::filesSelected, &dialog, [&dialog] {
        for (QCompleter* completer : dialog.findChildren<QCompleter*>())
            if (QAbstractItemView* list = completer->popup(); list->isVisible())
                list->hide();
    });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return files.first();
}

QString inEveryCase(const QString& pattern)
{
    QString matching;
    for (const QChar character : pattern) {
        const QChar lower = character.toLower();
        const QChar upper = character.toUpper();
        if (lower == upper)
            matching += character;
        else
            matching += u'[' + QString(upper) + QString(lower) + u']';
    }
    return matching;
}

// Qt's own dialog makes its widgets as it is made; one that hands over to the desktop's native
// dialog makes none.
PatternCase patternCaseOf(const QFileDialog& dialog)
{
    return dialog.findChild<QWidget*>() ? PatternCase::AsGiven : PatternCase::EveryCase;
}

} // namespace

QString qtNameFilter(const QString& filter, PatternCase patternCase)
{
    const qsizetype bar = filter.indexOf(u'|');
    if (bar < 0)
        return filter;
    QString description = filter.left(bar).trimmed();
    const QStringList patterns = filter.mid(bar + 1).split(u';', Qt::SkipEmptyParts);
    QStringList trimmed;
    for (const QString& pattern : patterns)
        trimmed += patternCase == PatternCase::EveryCase ? inEveryCase(pattern.trimmed()) : pattern.trimmed();
    // Qt reads the patterns from the parentheses at the end of the description, so the patterns
    // after the bar replace any list the description already shows.
    description.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)$")));
    return QStringLiteral("%1 (%2)").arg(description, trimmed.join(u' '));
}

std::optional<QString> QtPlatform::openFileName(const QString& filter, const QString& initialFolder)
{
    QFileDialog dialog;
    startIn(dialog, initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name of a file that does not exist is accepted: loading it reports the error.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(qtNameFilter(filter, patternCaseOf(dialog)));
    return runFileDialog(dialog);
}

std::optional<QString> QtPlatform::saveFileName(const QString& filter, const QString& initialFolder)
{
    QFileDialog dialog;
    startIn(dialog, initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Existing names are refused by the save flow itself, which never overwrites.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilter(qtNameFilter(filter, patternCaseOf(dialog)));
    return runFileDialog(dialog);
}

void QtPlatform::messageBox(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    ownByTheScreen(box);
    box.exec();
}

QString QtPlatform::picturesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QSize QtPlatform::screenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

void QtPlatform::openWebAddress(const QUrl& address)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop's opener on its own: what it prints (a browser's chatter, or every way it tried
    // when there is no browser) is not the program's to show.
    QProcess opener;
    opener.setProgram(QStringLiteral("xdg-open"));
    opener.setArguments({address.toString(QUrl::FullyEncoded)});
    opener.setStandardInputFile(QProcess::nullDevice());
    opener.setStandardOutputFile(QProcess::nullDevice());
    opener.setStandardErrorFile(QProcess::nullDevice());
    if (opener.startDetached())
        return;
#endif
    // Where there is no such opener, Qt's own way.
    QDesktopServices::openUrl(address);
}

QMargins QtPlatform::maximisedFrame(const QWidget& window)
{
    return estimateMaximisedFrame(window);
}

QStringList argumentsAsTyped(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments += fileNameFromBytes(argv[i]); // a photo's name that is not UTF-8 keeps its bytes
    return arguments;
}

} // namespace quill
