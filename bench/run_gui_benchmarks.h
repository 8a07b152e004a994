#pragma once

#include "run_benchmarks.h"

#include "gui/shell/dialogs.h"

#include <QApplication>

// Answers nothing and shows nothing: the benchmarks only open and close.
class SilentDialogs : public Dialogs {
public:
    void error(QWidget *, const QString &) override {}
    void information(QWidget *, const QString &) override {}
    Answer question(QWidget *, const QString &, Buttons) override { return Answer::No; }
    std::optional<QVariantList> values(QWidget *, const QString &, const QList<Field> &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    void openUrl(const QString &) override {}
};

// The main of the benchmarks that open windows: on the offscreen platform
// unless another one is chosen.
inline int runGuiBenchmarks(int &argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
