#pragma once

#include "gui/shell/dialogs.h"

#include <QList>
#include <QStringList>

// A Dialogs seam for GUI tests: records every message and answers the
// questions from a queue (No when the queue is empty).
class RecordingDialogs : public Dialogs {
public:
    QStringList errors;
    QStringList informations;
    QStringList questions;
    QList<Answer> answers;
    QStringList saveNames;  // answers to saveFileName, in order ("" = cancel)
    QStringList openNames;  // answers to openFileName, in order ("" = cancel)
    QStringList folderNames;  // answers to existingFolder, in order ("" = cancel)
    QStringList openedUrls;
    QStringList valueTitles;                        // the titles of values() boxes, in order
    QList<QList<Field>> valueFields;                // what they asked, prefilled
    QList<std::optional<QVariantList>> valueAnswers;  // answers in order; the prefilled values when empty

    void error(QWidget *, const QString &text) override { errors.append(text); }
    void information(QWidget *, const QString &text) override { informations.append(text); }
    Answer question(QWidget *, const QString &text, Buttons) override
    {
        questions.append(text);
        return answers.isEmpty() ? Answer::No : answers.takeFirst();
    }
    std::optional<QVariantList> values(QWidget *, const QString &title, const QList<Field> &fields) override
    {
        valueTitles.append(title);
        valueFields.append(fields);
        if (!valueAnswers.isEmpty())
            return valueAnswers.takeFirst();
        QVariantList prefilled;
        for (const Field &field : fields)
            prefilled.append(field.value);
        return prefilled;
    }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return saveNames.isEmpty() ? QString() : saveNames.takeFirst();
    }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return openNames.isEmpty() ? QString() : openNames.takeFirst();
    }
    QString existingFolder(QWidget *, const QString &, const QString &) override
    {
        return folderNames.isEmpty() ? QString() : folderNames.takeFirst();
    }
    void openUrl(const QString &url) override { openedUrls.append(url); }
    void clear()
    {
        errors.clear();
        informations.clear();
        questions.clear();
    }
};
