#pragma once

#include "core/probe/probe_request.h"
#include "gui/access/request_test_runner.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TextCatalogue;

// The test of one request against its slave: what goes on the wire, then
// the answer as the gateway will store it, or why there is none. The read
// runs in the background; Cancel (or closing the window) stops it.
class RequestTestDialog : public QDialog {
    Q_OBJECT
public:
    RequestTestDialog(const TextCatalogue &catalogue, RequestTestRunner::ReaderFactory factory,
                      QWidget *parent = nullptr);

    // Shows the request and starts its read.
    void run(const ProbePlan &plan);
    bool isTesting() const { return m_runner->isRunning(); }
    void Set_Lang();

    void reject() override;

signals:
    // The test ended: answered, failed or cancelled.
    void testFinished();

private:
    void showAnswer(const ProbeAnswer &answer);
    void showRunning(bool running);

    const TextCatalogue &m_catalogue;
    RequestTestRunner *m_runner;
    std::optional<ProbePlan> m_plan;
    QLabel *L_Request;
    QLabel *L_Result;
    QPlainTextEdit *M_Values;
    QPushButton *Btn_Test_Again;
    QPushButton *Btn_Close;
};
