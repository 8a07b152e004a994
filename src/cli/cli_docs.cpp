/*
 * Turns a CliDoc (commands with synopses and descriptions, options, notes, exit status,
 * placeholder word lists) into two generated texts: a roff man page and a bash completion script.
 * manPage writes fixed sections around a .TP tag and filled description for each command and
 * option. bashCompletion reads each command's synopsis through synopsisTokens, parseSynopsis and
 * argumentKind into option names and argument kinds, writes them as shell case branches, and
 * substitutes those with other @...@ markers into a fixed script whose helper functions complete
 * at run time. The only state kept between calls is the static compiled regular expressions.
 */
#include "cli/cli_docs.h"

#include <QRegularExpression>

#include <utility>

namespace {

// ---- The synopses, read as the help writes them -------------------------
//
// "[...]" is optional, "A|B" a choice, "X..." repeats. A word starting with
// "-" is an option; the word after it, inside the same brackets (or when
// neither is bracketed), is its value. Placeholders are upper case; their
// names say what they take: PROJECT_DIR a configuration, any other ..._DIR
// (NEW_PROJECT_DIR too) a folder, FILE, INPUT, OUTPUT or a name with an
// extension (OUTPUT.csv) a file; CliDoc::placeholderWords lists the words of
// the others (TABLE, COMMAND).

bool isOption(const QString &word)
{
    // A lone "-" is one character long, so it counts as a word, not an option.
    return word.size() > 1 && word.front() == u'-';
}

// Splits at whitespace and makes each bracket a token of its own, so "[--out FILE]" gives "[",
// "--out", "FILE", "]"; "|" and "..." stay inside their words.
QStringList synopsisTokens(const QString &synopsis)
{
    QStringList tokens;
    QString word;
    // Appends the pending word and leaves it empty for the next one; empty words are never
    // appended.
    const auto flush = [&] {
        if (!word.isEmpty())
            tokens.append(std::exchange(word, QString()));
    };
    for (const QChar c : synopsis) {
        if (c.isSpace()) {
            flush();
        } else if (c == u'[' || c == u']') {
            flush();
            tokens.append(QString(c));
        } else {
            word += c;
        }
    }
    flush();
    return tokens;
}

// An entry for this command wins at once; otherwise the last entry with an empty command is used,
// and null means the placeholder has no word list.
const CliDoc::Words *wordsFor(const CliDoc &doc, const QString &command, const QString &placeholder)
{
    const CliDoc::Words *general = nullptr;
    for (const CliDoc::Words &w : doc.placeholderWords) {
        if (w.placeholder != placeholder)
            continue;
        if (w.command == command)
            return &w;
        if (w.command.isEmpty())
            general = &w;
    }
    return general;
}

// How the shell completes one argument: "project", "dir", "file:EXT EXT"
// (files and folders), "words:WORD WORD" or "none". An argument of unknown
// kind is a path, as everywhere in tessiva-cli; an option's value is not.
QString argumentKind(const CliDoc &doc, const QString &command, QString token, bool positional)
{
    // "FILE..." is judged as "FILE"; parseSynopsis records the repetition itself.
    if (token.endsWith(QStringLiteral("...")))
        token.chop(3);
    static const QRegularExpression upper(QStringLiteral("[A-Z]"));
    QStringList literals;
    QStringList extensions;
    bool file = false;
    bool folder = false;
    bool project = false;
    bool unknown = false;
    // Each alternative adds to the result, so "on|off" gives "words:on off". SkipEmptyParts
    // ensures every choice has a first character for front().
    for (const QString &choice : token.split(u'|', Qt::SkipEmptyParts)) {
        if (!choice.front().isUpper()) {
            // "modbus-read:N": the literal part is what can be completed.
            const qsizetype cut = choice.indexOf(upper);
            literals.append(cut < 0 ? choice : choice.left(cut));
            continue;
        }
        // "OUTPUT.csv" splits into name "OUTPUT" and extension "csv"; the extension counts only
        // when it is all lower case.
        const qsizetype dot = choice.indexOf(u'.');
        const QString name = dot < 0 ? choice : choice.left(dot);
        const QString extension = dot < 0 ? QString() : choice.mid(dot + 1);
        const bool hasExtension = !extension.isEmpty() && extension == extension.toLower();
        if (const CliDoc::Words *words = wordsFor(doc, command, name)) {
            literals += words->words;
        } else if (name.endsWith(QStringLiteral("PROJECT_DIR")) && !name.startsWith(QStringLiteral("NEW_"))) {
            project = true;
        } else if (name.endsWith(QStringLiteral("DIR"))) {
            folder = true;
        } else if (name.contains(QStringLiteral("FILE")) || name == u"INPUT" || name == u"OUTPUT" || hasExtension) {
            file = true;
            if (hasExtension)
                extensions.append(extension);
        } else {
            unknown = true;
        }
    }
    // Precedence is file, project, folder, then words: "PROJECT_DIR|FILE" gives "file:". With no
    // extensions the kind is bare "file:", which the script treats as any file. An unknown
    // placeholder counts as a path only when positional.
    if (file || (unknown && positional))
        return QStringLiteral("file:") + extensions.join(u' ');
    if (project)
        return QStringLiteral("project");
    if (folder)
        return QStringLiteral("dir");
    return literals.isEmpty() ? QStringLiteral("none") : QStringLiteral("words:") + literals.join(u' ');
}

// Options and positionals keep synopsis order; repeatsLast is set when the last positional ends in
// "...".
struct Synopsis {
    QList<std::pair<QString, QString>> options;  // name, kind of its value (empty: takes none)
    QStringList positionals;                     // kinds
    bool repeatsLast = false;
};

Synopsis parseSynopsis(const CliDoc &doc, const QString &command, const QString &synopsis)
{
    Synopsis parsed;
    const QStringList tokens = synopsisTokens(synopsis);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString &token = tokens[i];
        if (token == u"[" || token == u"]")
            continue;
        if (isOption(token)) {
            QString valueKind;
            // A value is taken only from the next token when it is neither a bracket nor an
            // option: "[--out FILE]" gives --out a file kind, while "[--force] [--out FILE]"
            // leaves --force valueless.
            if (i + 1 < tokens.size() && tokens[i + 1] != u"[" && tokens[i + 1] != u"]" && !isOption(tokens[i + 1]))
                valueKind = argumentKind(doc, command, tokens[++i], false);
            parsed.options.append({token, valueKind});
            continue;
        }
        // Overwritten by each positional, so only the last one's "..." decides.
        parsed.repeatsLast = token.endsWith(QStringLiteral("..."));
        parsed.positionals.append(argumentKind(doc, command, token, true));
    }
    return parsed;
}

// "-h, --help" names two options.
QStringList optionNames(const CliDoc::Entry &option)
{
    // "-h, --help" gives "-h" and "--help".
    QStringList names = option.name.split(u',', Qt::SkipEmptyParts);
    for (QString &n : names)
        n = n.trimmed();
    return names;
}

// ---- roff ----------------------------------------------------------------

QString roffEscaped(QString text)
{
    // Backslashes go first, so the backslashes added for "-" below are not escaped again.
    text.replace(u'\\', QStringLiteral("\\e"));
    // "\-" prints a minus sign, so options in the page read as typed rather than with hyphens.
    text.replace(u'-', QStringLiteral("\\-"));
    return text;
}

// One input line of running text: a leading "." or "'" would be a request.
QString roffLine(const QString &text)
{
    const QString escaped = roffEscaped(text);
    // The zero-width "\&" in front keeps a line starting with "." or "'" from being read as a
    // request.
    const bool control = escaped.startsWith(u'.') || escaped.startsWith(u'\'');
    return (control ? QStringLiteral("\\&") : QString()) + escaped + u'\n';
}

// Placeholders in italics, options and literal words in bold.
QString roffSynopsis(const QString &synopsis)
{
    // Groups: an upper-case placeholder, a lower-case word with optional leading dashes, a
    // whitespace run, or any other single character. "[--out FILE]" becomes "[", \fB\-\-out\fR, "
    // ", \fIFILE\fR, "]". Placeholders need no escaping since they hold no dash or backslash.
    static const QRegularExpression piece(QStringLiteral("([A-Z][A-Z0-9_]*)|(-*[a-z][a-z0-9-]*)|(\\s+)|(.)"));
    QString result;
    for (const QRegularExpressionMatch &m : piece.globalMatch(synopsis)) {
        if (m.hasCaptured(1))
            result += QStringLiteral("\\fI") + m.captured(1) + QStringLiteral("\\fR");
        else if (m.hasCaptured(2))
            result += QStringLiteral("\\fB") + roffEscaped(m.captured(2)) + QStringLiteral("\\fR");
        else if (m.hasCaptured(3))
            result += u' ';
        else
            result += roffEscaped(m.captured(4));
    }
    // Removes a space left by leading or trailing whitespace in the synopsis.
    return result.trimmed();
}

// The help's lines, filled; a line that explains an option starts a line of its own.
QString roffDescription(const QString &description)
{
    QString result;
    bool first = true;
    // Blank lines are dropped; roff fills the rest into running text.
    for (const QString &line : description.split(u'\n', Qt::SkipEmptyParts)) {
        const QString text = line.trimmed();
        // An unindented line beginning with an option gets a break before it, so each option's
        // explanation starts a new line; indented continuations and the first line flow on.
        if (!first && isOption(text.section(u' ', 0, 0)) && !line.front().isSpace())
            result += QStringLiteral(".br\n");
        result += roffLine(text);
        first = false;
    }
    return result;
}

QString roffTag(const QString &name, const QString &synopsis)
{
    QString tag;
    // Splits on ", " exactly, unlike optionNames, which splits on "," and trims.
    for (const QString &n : name.split(QStringLiteral(", ")))
        tag += (tag.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("\\fB") + roffEscaped(n)
             + QStringLiteral("\\fR");
    if (!synopsis.isEmpty())
        tag += u' ' + roffSynopsis(synopsis);
    // .TP puts the tag on a line of its own and indents the description lines that follow.
    return QStringLiteral(".TP\n") + tag + u'\n';
}

// ---- bash ----------------------------------------------------------------

QString shellQuoted(const QString &text)
{
    // An embedded quote closes the quoting, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

// The call that completes an argument of that kind.
QString completeKind(const QString &kind)
{
    // The kind is quoted so "file:csv txt" reaches the shell function as one argument.
    return QStringLiteral("_tessiva_cli_complete ") + shellQuoted(kind);
}

} // namespace

QString manPage(const CliDoc &doc)
{
    QString page;
    page += QStringLiteral(".\\\" Made by tessiva-cli --man from the texts of its help.\n");
    // The date field is left empty.
    page += QStringLiteral(".TH TESSIVA\\-CLI 1 \"\" \"tessiva\\-cli %1\" \"User Commands\"\n").arg(roffEscaped(doc.version));
    // Ragged right, no hyphens: synopses and paths stay as typed.
    page += QStringLiteral(".ad l\n.nh\n");
    page += QStringLiteral(".SH NAME\ntessiva\\-cli \\- ") + roffEscaped(doc.summary) + u'\n';

    page += QStringLiteral(".SH SYNOPSIS\n"
                           ".B tessiva\\-cli\n"
                           "[\\fB\\-\\-program\\-dir\\fR \\fIDIR\\fR] \\fICOMMAND\\fR [\\fIARGUMENT\\fR]...\n"
                           ".br\n"
                           ".B tessiva\\-cli\n"
                           "\\fICOMMAND\\fR \\fB\\-\\-help\\fR\n"
                           ".br\n"
                           ".B tessiva\\-cli \\-\\-version\n");

    page += QStringLiteral(".SH DESCRIPTION\n"
                           "\\fBtessiva\\-cli\\fR does on a configuration folder, without the window, what the steps "
                           "of the configurator \\fBtessiva\\fR do: one command a run. "
                           "Messages go to standard error, results to standard output.\n");

    page += QStringLiteral(".SH COMMANDS\n");
    for (const CliDoc::Entry &command : doc.commands)
        page += roffTag(command.name, command.synopsis) + roffDescription(command.description);
    for (const QString &note : doc.notes)
        page += QStringLiteral(".PP\n") + roffDescription(note);

    page += QStringLiteral(".SH OPTIONS\nBefore the command:\n");
    for (const CliDoc::Entry &option : doc.options)
        page += roffTag(option.name, option.synopsis) + roffDescription(option.description);

    QString exitStatus = doc.exitStatus;
    // Only a leading "Exit status: " is removed; the rest of the text is kept as written.
    exitStatus.remove(QRegularExpression(QStringLiteral("^Exit status: ")));  // the section's title says it
    page += QStringLiteral(".SH EXIT STATUS\n") + roffDescription(exitStatus);

    const QString dataFolder = roffEscaped(doc.applicationName);
    // Both %1 markers take the escaped application name.
    page += QStringLiteral(
                ".SH FILES\n"
                "The program folder is the folder of \\fBtessiva\\-cli\\fR. An installed program, or one whose "
                "folder cannot be written, uses the per\\-user data folder instead, as the window does:\n"
                ".IP\n"
                "\\fI$XDG_DATA_HOME/%1\\fR, by default \\fI~/.local/share/%1\\fR\n"
                ".PP\n"
                "The program folder holds:\n"
                ".TP\n.I PROJECTS/NAME\n"
                "one folder per configuration: its XML files, and \\fIbin/\\fR with the bank files\n"
                ".TP\n.I MASTER\n"
                "firmware files for the external updater\n"
                ".TP\n.I LANGUAGE\n"
                "language files \\fINAME\\fR.lng\n"
                ".TP\n.I Tessiva.xml\n"
                "the window's settings\n"
                ".TP\n.I Ethernet_Update.xml\n"
                "the update job, where no other file is named for it\n")
                .arg(dataFolder);
    return page;
}

QString bashCompletion(const CliDoc &doc)
{
    QStringList commandNames;
    for (const CliDoc::Entry &command : doc.commands)
        commandNames.append(command.name);

    QStringList globalOptions;
    QString globalValues;
    for (const CliDoc::Entry &option : doc.options) {
        const QStringList names = optionNames(option);
        globalOptions += names;
        // An option with a synopsis takes a value; its branch completes that value when the
        // previous word is the option, then returns.
        if (!option.synopsis.isEmpty()) {
            globalValues += QStringLiteral("            %1) %2; return ;;\n")
                                .arg(names.join(u'|'), completeKind(argumentKind(doc, QString(), option.synopsis, false)));
        }
    }

    QString commandCases;
    for (const CliDoc::Entry &command : doc.commands) {
        // Each command becomes one branch of "case $command" that sets options, valued,
        // positionals and repeats for the script's shared logic below.
        const Synopsis s = parseSynopsis(doc, command.name, command.synopsis);
        QStringList options;
        QStringList valued;
        QString values;
        for (const auto &[name, kind] : s.options) {
            options.append(name);
            if (kind.isEmpty())
                continue;
            valued.append(name);
            values += QStringLiteral("                %1) %2; return ;;\n").arg(name, completeKind(kind));
        }
        // Every command accepts -h and --help, which take no value.
        options += QStringList{QStringLiteral("-h"), QStringLiteral("--help")};
        QStringList positionals;
        for (const QString &kind : s.positionals)
            positionals.append(shellQuoted(kind));

        commandCases += QStringLiteral("        %1)\n").arg(command.name);
        commandCases += QStringLiteral("            options=%1\n").arg(shellQuoted(options.join(u' ')));
        commandCases += QStringLiteral("            valued=%1\n").arg(shellQuoted(valued.join(u' ')));
        // The "case $prev" block is written only when some option of this command takes a value.
        if (!values.isEmpty())
            commandCases += QStringLiteral("            case $prev in\n") + values + QStringLiteral("            esac\n");
        commandCases += QStringLiteral("            positionals=(%1)\n").arg(positionals.join(u' '));
        commandCases += QStringLiteral("            repeats=%1\n").arg(s.repeatsLast ? 1 : 0);
        commandCases += QStringLiteral("            ;;\n");
    }

    // The @...@ markers in this raw string are replaced below; the shell's own $ and quotes pass
    // through unchanged.
    QString script = QStringLiteral(R"bash(# bash completion for tessiva-cli -*- shell-script -*-
# Made by tessiva-cli --completion bash from the texts of its help.

# The program folder as tessiva-cli chooses it: --program-dir; else the
# executable's folder, unless the program is installed or cannot write
# there; then the per-user data folder.
_tessiva_cli_program_dir()
{
    if [[ -n $program_dir ]]; then
        printf '%s\n' "${program_dir/#\~/$HOME}"
        return
    fi
    local exe dir=
    exe=$(type -P -- "${COMP_WORDS[0]}") && dir=$(dirname -- "$(readlink -f -- "$exe")")
    if [[ -n $dir && -w $dir && ( -d $dir/LANGUAGE || ! -d $dir/@INSTALLED_DATA@/LANGUAGE ) ]]; then
        printf '%s\n' "$dir"
    else
        local data=${XDG_DATA_HOME:-$HOME/.local/share}
        [[ $data == /* ]] || data=$HOME/.local/share
        printf '%s\n' "$data/"@APPLICATION_NAME@
    fi
}

# Completes $cur as an argument of one kind: "project", "dir",
# "file:EXTENSIONS", "words:WORDS" or "none".
_tessiva_cli_complete()
{
    local kind=$1 f p
    local -a found=()
    case $kind in
        words:*)
            mapfile -t COMPREPLY < <(compgen -W "${kind#words:}" -- "$cur")
            # "modbus-read:" waits for its row number.
            [[ ${COMPREPLY[0]} == *: ]] && compopt -o nospace 2>/dev/null
            ;;
        dir)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            ;;
        file:*)
            compopt -o filenames 2>/dev/null
            local extensions=" ${kind#file:} "
            mapfile -t found < <(compgen -f -- "$cur")
            COMPREPLY=()
            for f in "${found[@]}"; do
                p=${f##*.}
                if [[ $extensions == "  " || -d $f || $extensions == *" ${p,,} "* ]]; then
                    COMPREPLY+=("$f")
                fi
            done
            ;;
        project)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            [[ $cur == */* ]] && return
            # The configurations of the program folder, by their full path,
            # unless what is typed already names folders here.
            local projects
            projects=$(_tessiva_cli_program_dir)/PROJECTS
            for p in "$projects"/*/; do
                [[ -d $p ]] || continue
                p=${p%/}
                [[ ${p##*/} == "$cur"* ]] && found+=("$p")
            done
            if [[ -z $cur || ${#COMPREPLY[@]} -eq 0 ]]; then
                COMPREPLY+=("${found[@]}")
            fi
            ;;
        *)
            COMPREPLY=()
            ;;
    esac
}

_tessiva_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local i command= command_at=0 program_dir=
    COMPREPLY=()

    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            --program-dir) ((i++)); program_dir=${COMP_WORDS[i]} ;;
            -?*) ;;
            *) command=${COMP_WORDS[i]}; command_at=$i; break ;;
        esac
    done

    if [[ -z $command ]]; then
        case $prev in
@GLOBAL_VALUES@        esac
        if [[ $cur == -* ]]; then
            _tessiva_cli_complete 'words:@GLOBAL_OPTIONS@'
        else
            _tessiva_cli_complete 'words:@COMMANDS@'
        fi
        return
    fi

    local options= valued= repeats=0
    local -a positionals=()
    case $command in
@COMMAND_CASES@        *) return ;;
    esac

    if [[ $cur == -* ]]; then
        _tessiva_cli_complete "words:$options"
        return
    fi
    # The place of this word among the arguments, less options and their values.
    local n=0 word
    for ((i = command_at + 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word == -?* ]]; then
            [[ " $valued " == *" $word "* ]] && ((i++))
        else
            ((n++))
        fi
    done
    if ((n >= ${#positionals[@]})); then
        ((repeats && ${#positionals[@]} > 0)) || return
        n=$((${#positionals[@]} - 1))
    fi
    _tessiva_cli_complete "${positionals[n]}"
}

complete -F _tessiva_cli tessiva-cli
)bash");
    // The installed-data path is inserted as is, while the application name is quoted, so it joins
    // "$data/" as one word whatever it contains.
    script.replace(QStringLiteral("@INSTALLED_DATA@"), doc.installedData);
    script.replace(QStringLiteral("@APPLICATION_NAME@"), shellQuoted(doc.applicationName));
    // Each inserted branch ends in ";;" and a newline, so the "esac" after the marker closes the
    // case even when no option takes a value.
    script.replace(QStringLiteral("@GLOBAL_VALUES@"), globalValues);
    script.replace(QStringLiteral("@GLOBAL_OPTIONS@"), globalOptions.join(u' '));
    script.replace(QStringLiteral("@COMMANDS@"), commandNames.join(u' '));
    // The command branches go before "*) return ;;", so an unknown command completes nothing.
    script.replace(QStringLiteral("@COMMAND_CASES@"), commandCases);
    return script;
}
