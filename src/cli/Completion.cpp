/*
 * Builds the whole bash script as one string from the table of options. The option before the
 * cursor picks a case arm that completes its value; options whose shell code comes out equal share
 * an arm. When no arm returns, a word starting with "-" is completed from the list of names, and
 * any other word from files with a photo suffix.
 */
#include "Completion.h"

#include "OptionTable.h"
#include "PhotoFormats.h"

namespace quill {
namespace {

using namespace Qt::Literals::StringLiterals;

// "@(jpg|jpeg|png|JPG|JPEG|PNG)": the suffixes in both letter cases, for _filedir.
QString suffixPattern(QStringList suffixes)
{
    QStringList upper;
    for (const QString& suffix : std::as_const(suffixes))
        upper += suffix.toUpper();
    // jpg and png give "@(jpg|png|JPG|PNG)".
    return u"@("_s + (suffixes + upper).join(u'|') + u')';
}

// The names with their dashes, used both as case labels and as candidates. A one-letter alias
// takes one dash and goes first, as in "-o", "--output"; a longer alias takes two and goes last.
QStringList typedNames(const CommandOption& option)
{
    QStringList names{u"--"_s + option.name};
    if (option.alias.size() == 1)
        names.prepend(u"-"_s + option.alias);
    else if (!option.alias.isEmpty())
        names += u"--"_s + option.alias;
    return names;
}

// What follows the option's name: its values, or nothing to offer.
QString valueAction(const CommandOption& option)
{
    // The words end up inside single quotes in the script and compgen splits them at white space,
    // so a word must hold neither.
    const QString words = optionWords(option).join(u' ');
    switch (option.kind) {
    // Only flags that end the line get here, since bashCompletion skips the others.
    case OptionKind::Flag:
        return u"            # nothing follows it\n            return\n"_s; // --help and --version
    case OptionKind::Word:
        return u"            COMPREPLY=($(compgen -W '%1' -- \"$cur\"))\n            return\n"_s.arg(words);
    case OptionKind::List:
        // With "a,b,pn" typed, done_part is "a,b," and last is "pn"; -P puts the finished part
        // back before each candidate. Without nospace, bash would add a space and end the list
        // after one word. arg() replaces only numbered markers, so the shell's own "%," stays as
        // it is.
        return u"            # a comma-separated list: complete the word after the last comma\n"
               u"            local done_part= last=$cur\n"
               u"            if [[ $cur == *,* ]]; then\n"
               u"                done_part=${cur%,*},\n"
               u"                last=${cur##*,}\n"
               u"            fi\n"
               u"            COMPREPLY=($(compgen -P \"$done_part\" -W '%1' -- \"$last\"))\n"
               u"            compopt -o nospace\n"
               u"            return\n"_s.arg(words);
    case OptionKind::File:
        if (optionWords(option).isEmpty())
            return u"            _filedir\n            return\n"_s;
        return u"            _filedir '%1'\n            return\n"_s.arg(suffixPattern(optionWords(option)));
    case OptionKind::Folder:
        return u"            _filedir -d\n            return\n"_s;
    // Nothing can be suggested, but the return is needed: without it the script would go on to
    // offer photos as the value.
    case OptionKind::Whole:
    case OptionKind::Decimal:
    case OptionKind::Text:
        return u"            return\n"_s;
    }
    Q_UNREACHABLE();
}

// Flags that set nothing are answered alone (--help, --version); after the others the photos
// are offered.
bool endsTheLine(const CommandOption& option)
{
    return option.kind == OptionKind::Flag && option.flag == nullptr && option.read == nullptr;
}

// The names, long ones first, wrapped as the rest of the script is.
QString allNames()
{
    QStringList longNames;
    QStringList shortNames;
    for (const CommandOption& option : commandOptions())
        for (const QString& name : typedNames(option))
            (name.startsWith(u"--") ? longNames : shortNames) += name;
    QStringList lines;
    QString line;
    for (const QString& name : longNames + shortNames) {
        // 88 leaves out the 12 spaces of indent, so a continuation line reaches at most column 100
        // unless a single name is longer. The test for an empty line keeps such a name from adding
        // a blank one.
        if (!line.isEmpty() && line.size() + 1 + name.size() > 88) {
            lines += line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : u" "_s) + name;
    }
    lines += line;
    // The line breaks fall inside the quoted word list, where compgen treats them as it does
    // spaces.
    return lines.join(u"\n            "_s);
}

} // namespace

QString bashCompletion()
{
    // Each extension loses its first character, because the pattern takes suffixes without the
    // dot.
    QStringList photoSuffixes;
    for (const QString& extension : photoExtensions())
        photoSuffixes += extension.mid(1);

    QString script = u"# bash completion for quillmark-convert                                  -*- shell-script -*-\n"
                     u"# Made by tools/make-completion from the converter's table of options.\n\n"_s;
    script += u"_comp_quillmark_convert_photos='%1'\n\n"_s.arg(suffixPattern(photoSuffixes));
    // With -s, "--name=value" is split so that prev is the name and cur the value; one arm then
    // serves both ways of giving a value.
    script += u"_quillmark_convert()\n"
              u"{\n"
              u"    local cur prev words cword split\n"
              u"    _init_completion -s || return\n\n"
              u"    case $prev in\n"_s;
    // One arm for the options that complete alike, in the order of their first row.
    QStringList actions;
    QList<QStringList> names;
    for (const CommandOption& option : commandOptions()) {
        // A flag without an arm falls through the case, so names or photos are offered after it.
        if (option.kind == OptionKind::Flag && !endsTheLine(option))
            continue;
        // The shell code itself is the key: a Whole and a Text option both yield a bare return and
        // land in one arm, "--a | --b)". names runs parallel to actions, so both grow together.
        const QString action = valueAction(option);
        qsizetype arm = actions.indexOf(action);
        if (arm < 0) {
            arm = actions.size();
            actions += action;
            names += QStringList{};
        }
        names[arm] += typedNames(option);
    }
    for (qsizetype arm = 0; arm < actions.size(); ++arm)
        script += u"        "_s + names[arm].join(u" | "_s) + u")\n"_s + actions[arm] + u"            ;;\n"_s;
    // A value split off at "=" that no arm has handled stops at the $split line, before names or
    // photos are offered.
    script += u"    esac\n\n"
              u"    $split && return\n\n"
              u"    if [[ $cur == -* ]]; then\n"
              u"        COMPREPLY=($(compgen -W '%1' -- \"$cur\"))\n"
              u"        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace\n"
              u"        return\n"
              u"    fi\n\n"
              u"    _filedir \"$_comp_quillmark_convert_photos\"\n"
              u"} &&\n"
              u"    complete -F _quillmark_convert quillmark-convert\n\n"
              u"# ex: filetype=sh\n"_s.arg(allNames());
    return script;
}

} // namespace quill
