/*
 * Runs one Modbus request test and shows its outcome. run keeps the plan, shows the request text
 * and starts the RequestTestRunner. The runner's finished signal reaches showAnswer, which prints
 * either the values decoded for the plan's slot or the reason there was no answer. While a test
 * runs, the Close button reads Cancel, and reject stops the test instead of closing.
 */
#include "gui/access/request_test_dialog.h"

#include "gui/shell/common_look.h"
#include "gui/shell/screen_fit.h"

#include "core/probe/probe_decode.h"
#include "core/shell/text_catalogue.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Catalogue entries of this window.
constexpr int Caption = 1349;         // "Test of a Modbus request"
constexpr int Testing = 1351;         // "Waiting for the slave's answer…"
constexpr int Answered = 1352;        // "The slave answered. The values as the gateway will store them:"
constexpr int Cancel_Button = 1353;   // "Cancel"
constexpr int Close_Button = 1354;    // "Close"
constexpr int Again_Button = 1355;    // "Test again"

} // namespace

RequestTestDialog::RequestTestDialog(const TextCatalogue &catalogue, RequestTestRunner::ReaderFactory factory,
                                     QWidget *parent)
    : QDialog(parent), m_catalogue(catalogue), m_runner(new RequestTestRunner(std::move(factory), this)),
      L_Request(new QLabel(this)), L_Result(new QLabel(this)), M_Values(new QPlainTextEdit(this)),
      Btn_Test_Again(new QPushButton(this)), Btn_Close(new QPushButton(this))
{
    setObjectName(QStringLiteral("TFRequestTest"));
    applyCommonLook(this);
    L_Request->setObjectName(QStringLiteral("L_Request"));
    L_Request->setTextInteractionFlags(Qt::TextSelectableByMouse);
    L_Result->setObjectName(QStringLiteral("L_Result"));
    L_Result->setWordWrap(true);
    L_Result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    M_Values->setObjectName(QStringLiteral("M_Values"));
    M_Values->setReadOnly(true);
    M_Values->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Btn_Test_Again->setObjectName(QStringLiteral("Btn_Test_Again"));
    Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
    Btn_Close->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Btn_Test_Again);
    buttons->addWidget(Btn_Close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(L_Request);
    layout->addWidget(L_Result);
    layout->addWidget(M_Values, 1);
    layout->addLayout(buttons);
    resize(560, 320);
    new ScreenFit(this);

    connect(Btn_Close, &QPushButton::clicked, this, &RequestTestDialog::reject);
    // Test Again reruns the last plan. Before the first run there is none, and the button is
    // disabled.
    connect(Btn_Test_Again, &QPushButton::clicked, this, [this] {
        if (m_plan)
            run(*m_plan);
    });
    connect(m_runner, &RequestTestRunner::finished, this, &RequestTestDialog::showAnswer);
    Set_Lang();
}

void RequestTestDialog::Set_Lang()
{
    setWindowTitle(m_catalogue[Caption]);
    Btn_Test_Again->setText(m_catalogue[Again_Button]);
    // Refreshes the Close label and the Test Again state in the new language.
    showRunning(m_runner->isRunning());
    // The request line is rewritten only once a plan exists.
    if (m_plan)
        L_Request->setText(probeRequestText(m_plan->request).text(m_catalogue));
}

void RequestTestDialog::run(const ProbePlan &plan)
{
    // The plan is stored before the runner starts, since showAnswer reads its slot.
    m_plan = plan;
    L_Request->setText(probeRequestText(plan.request).text(m_catalogue));
    L_Result->setText(m_catalogue[Testing]);
    M_Values->clear();
    m_runner->start(plan.request);
    // The buttons switch to their running state after the start call.
    showRunning(true);
}

void RequestTestDialog::showRunning(bool running)
{
    Btn_Close->setText(m_catalogue[running ? Cancel_Button : Close_Button]);
    Btn_Test_Again->setEnabled(!running && m_plan.has_value());
}

void RequestTestDialog::showAnswer(const ProbeAnswer &answer)
{
    // The dialog leaves the running state before showing either outcome.
    showRunning(false);
    if (answer.answered()) {
        L_Result->setText(m_catalogue[Answered]);
        M_Values->setPlainText(answerLines(m_plan->slot, answer, m_catalogue).join(u'\n'));
    } else {
        L_Result->setText(answer.reason.text(m_catalogue));
    }
    // Emitted after both answered and unanswered tests.
    emit testFinished();
}

void RequestTestDialog::reject()
{
    // The first press stops a running test; the window closes on the next.
    if (m_runner->isRunning()) {
        // The Escape key also lands here, since QDialog routes that key to reject.
        m_runner->cancel();
        return;
    }
    QDialog::reject();
}
