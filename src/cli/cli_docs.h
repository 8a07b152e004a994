#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What tessiva-cli's help says, as data: the manual page and the shell
// completion are made from it, so they list every command the help lists.
struct CliDoc {
    // A command, or an option given before the command.
    struct Entry {
        QString name;         // "build"; "--program-dir"; "-h, --help"
        QString synopsis;     // the words after the name, in the help's notation
        QString description;  // lines, each ended by a line break
    };
    // The words a placeholder of a synopsis stands for ("TABLE").
    struct Words {
        QString command;      // empty: in every command
        QString placeholder;
        QStringList words;
    };

    QString summary;       // what the program is, one line
    QString version;
    QList<Entry> commands;
    QList<Entry> options;
    QList<Words> placeholderWords;
    QStringList notes;     // paragraphs after the commands
    QString exitStatus;
    QString applicationName;  // names the per-user data folder
    QString installedData;    // an installed program's shipped files, from its executable's folder
};

// A manual page in roff (man macros).
QString manPage(const CliDoc &doc);

// A bash completion script: commands, options per command, the words of
// placeholders, files, folders and the configurations of the program folder.
QString bashCompletion(const CliDoc &doc);
