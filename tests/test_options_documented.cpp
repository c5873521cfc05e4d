// Every row of the converter's table of options, where a user meets it besides --help: the bash
// completion made from the table (run in bash as bash calls it), the manual page's option list and
// the README's sections on the converter.
#include "OptionTable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace quill;
using namespace Qt::Literals::StringLiterals;

namespace {

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// "-o", "--output": every name the row may be typed as.
QStringList typedNames(const CommandOption& option)
{
    QStringList names{u"--"_s + option.name};
    if (option.alias.size() == 1)
        names += u"-"_s + option.alias;
    else if (!option.alias.isEmpty())
        names += u"--"_s + option.alias;
    return names;
}

QSet<QString> setOf(const QStringList& words)
{
    return QSet<QString>(words.begin(), words.end());
}

// The manual page's option list: each entry's first line as the help writes it ("-o, --output
// FILE", "--model text|colour"), with the entry's text.
QMap<QString, QString> manualEntries(const QString& page)
{
    const qsizetype start = page.indexOf(u"\n.SH OPTIONS\n"_s);
    const qsizetype end = page.indexOf(u"\n.SH "_s, start + 1);
    const QStringList lines = page.mid(start, end - start).split(u'\n');
    QMap<QString, QString> entries;
    static const QRegularExpression argument(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != u".TP")
            continue;
        QString heading = lines[i + 1];
        const qsizetype space = heading.indexOf(u' ');
        const QString macro = heading.left(space);
        QStringList arguments;
        for (const QRegularExpressionMatch& match : argument.globalMatch(heading.mid(space + 1)))
            arguments += match.captured(1).isNull() ? match.captured(2) : match.captured(1);
        // .B sets its arguments apart by spaces; .BR, .BI and .IR run them together.
        heading = arguments.join(macro == u".B" ? u" "_s : QString());
        heading.replace(u"\\-"_s, u"-"_s).remove(u"\\fI"_s).remove(u"\\fR"_s).remove(u"\\fB"_s).remove(u"\\fP"_s);
        QString text;
        for (qsizetype j = i + 2; j < lines.size() && lines[j] != u".TP" && !lines[j].startsWith(u".SS"); ++j)
            text += lines[j] + u' ';
        entries.insert(heading, text.replace(u"\\-"_s, u"-"_s));
    }
    return entries;
}

} // namespace

class OptionsDocumentedTest : public QObject {
    Q_OBJECT

private:
    // What the completion offers for each command line, in bash, in a folder holding two photos,
    // a text file and a folder.
    QStringList offers(const QList<QStringList>& commandLines)
    {
        QTemporaryDir folder;
        if (!folder.isValid())
            qFatal("no temporary folder");
        for (const char* name : {"a.jpg", "b.PNG", "notes.txt"}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", name);
        }
        QDir(folder.path()).mkdir(u"sub"_s);
        QString script = uR"(source /usr/share/bash-completion/bash_completion || exit 3
source "$1" || exit 3
function=$(complete -p quillmark-convert | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
offer() {
  COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}; COMPREPLY=()
  "$function" quillmark-convert "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  echo "${COMPREPLY[*]}"
}
)"_s;
        for (const QStringList& line : commandLines) {
            script += u"offer quillmark-convert"_s;
            for (const QString& word : line)
                script += u" '"_s + word + u'\'';
            script += u'\n';
        }
        QProcess bash;
        bash.setWorkingDirectory(folder.path());
        bash.start(u"bash"_s, {u"--norc"_s, u"--noprofile"_s, u"-c"_s, script, u"bash"_s,
                               QStringLiteral(QUILLMARK_COMPLETION)});
        if (!bash.waitForFinished(60000) || bash.exitCode() != 0)
            qFatal("bash failed: %s", bash.readAllStandardError().constData());
        QStringList lines = QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n');
        lines.removeLast();
        return lines;
    }

private slots:
    // After "-" every name; after each option what its row says: its words, files (only those of
    // its suffixes), folders, nothing for numbers and text, photos after a flag.
    void completionOffersWhatTheTableSays()
    {
        const QSet<QString> photos{u"a.jpg"_s, u"b.PNG"_s, u"sub"_s};
        QList<QStringList> commandLines{{u"-"_s}, {u"--channel="_s}, {u"--format"_s, u"png,"_s}};
        QList<QSet<QString>> expected;
        QStringList every;
        for (const CommandOption& option : commandOptions())
            every += typedNames(option);
        expected += setOf(every);
        expected += setOf(optionWords(*commandOption("channel"_L1)));
        QStringList formats;
        for (const QString& word : optionWords(*commandOption("format"_L1)))
            formats += u"png,"_s + word;
        expected += setOf(formats);
        for (const CommandOption& option : commandOptions()) {
            for (const QString& name : typedNames(option)) {
                commandLines += QStringList{name, QString()};
                switch (option.kind) {
                case OptionKind::Flag:
                    expected += option.flag == nullptr && option.read == nullptr ? QSet<QString>{} : photos;
                    break;
                case OptionKind::Word:
                case OptionKind::List:
                    expected += setOf(optionWords(option));
                    break;
                case OptionKind::File: {
                    QSet<QString> files{u"a.jpg"_s, u"b.PNG"_s, u"notes.txt"_s, u"sub"_s};
                    if (!optionWords(option).isEmpty())
                        for (const QString& file : QSet<QString>(files))
                            if (file != u"sub" && !optionWords(option).contains(QFileInfo(file).suffix().toLower()))
                                files.remove(file);
                    expected += files;
                    break;
                }
                case OptionKind::Folder:
                    expected += QSet<QString>{u"sub"_s};
                    break;
                case OptionKind::Whole:
                case OptionKind::Decimal:
                case OptionKind::Text:
                    expected += QSet<QString>{};
                    break;
                }
            }
        }
        const QStringList offered = offers(commandLines);
        QCOMPARE(offered.size(), commandLines.size());
        for (qsizetype i = 0; i < commandLines.size(); ++i) {
            const QSet<QString> got = setOf(offered[i].split(u' ', Qt::SkipEmptyParts));
            if (got != expected[i])
                QFAIL(qPrintable(u"after \"%1\" the completion offers \"%2\", not \"%3\""_s.arg(
                    commandLines[i].join(u' '), QStringList(got.values()).join(u' '),
                    QStringList(expected[i].values()).join(u' '))));
        }
    }

    // The manual page lists exactly the table's options, names and value as the help writes them,
    // and each whole number's range.
    void manualPageListsEveryRow()
    {
        const QMap<QString, QString> entries = manualEntries(readText(QStringLiteral(QUILLMARK_SOURCE_DIR "/packaging/man/quillmark-convert.1")));
        QSet<QString> rows;
        for (const CommandOption& option : commandOptions()) {
            const QString names = optionNames(option);
            rows += names;
            QVERIFY2(entries.contains(names), qPrintable(u"the manual page has no entry \"%1\""_s.arg(names)));
            if (option.kind == OptionKind::Whole) {
                const QString range = u"%1 to %2"_s.arg(option.smallest).arg(option.largest);
                QVERIFY2(entries[names].contains(range), qPrintable(names + u": no \""_s + range + u'"'));
            }
        }
        const QStringList keys = entries.keys();
        QCOMPARE(setOf(keys), rows);
    }

    // The README's sections on the converter name every option, whole: "--text" is not found in
    // "--text-file".
    void readmeNamesEveryRow()
    {
        const QString readme = readText(QStringLiteral(QUILLMARK_SOURCE_DIR "/README.md"));
        const qsizetype start = readme.indexOf(u"\n## The converter\n"_s);
        const qsizetype end = readme.indexOf(u"\n## Layout\n"_s);
        QVERIFY(start >= 0 && end > start);
        const QString converter = readme.mid(start, end - start);
        for (const CommandOption& option : commandOptions()) {
            bool named = false;
            for (const QString& name : typedNames(option))
                named = named
                        || converter.contains(QRegularExpression(u"(?<![\\w-])"_s
                                                                 + QRegularExpression::escape(name) + u"(?![\\w-])"_s));
            QVERIFY2(named, qPrintable(u"the README does not name %1"_s.arg(typedNames(option).join(u" or "))));
        }
    }
};

QTEST_GUILESS_MAIN(OptionsDocumentedTest)
#include "test_options_documented.moc"
