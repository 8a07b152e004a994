/*
 * Dialog that shows the project's data map. It holds a DataMapView and a side panel with a legend,
 * area meanings, zoom buttons, a findings list and a hint. Set_Lang fills every text from the
 * catalogue and hands the view its words. exec calls FormShow first, which loads the project's
 * tables from the file names in AppState, reports incomplete loads, computes the map and passes it
 * to the view and the findings list. Choosing a finding scrolls the view to its first byte.
 * Double-clicking a finding, or the view's rowRequested, is re-emitted as this dialog's
 * rowRequested.
 */
#include "gui/access/data_map_window.h"

#include "gui/access/data_map_view.h"
#include "gui/shell/caption_fit.h"
#include "gui/shell/common_look.h"
#include "gui/shell/dialogs.h"
#include "gui/shell/screen_fit.h"

#include "core/access/project_tables.h"
#include "core/communication/par_gen_record.h"
#include "core/shell/app_state.h"
#include "core/shell/text_catalogue.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Starting size. The header keeps a fixed height and the side panel a fixed width, so the map
// takes the rest.
constexpr int Client_Width = 1100;
constexpr int Client_Height = 720;
constexpr int Header_Height = 68;
constexpr int Side_Width = 320;

// Catalogue entries of this window.
constexpr int Caption = 2580, Description = 2581, Input_Area = 2582, Output_Area = 2583;
constexpr int Fed_And_Shown = 2584, Fed_Only = 2585, Shown_Only = 2586, Overlap = 2587;
constexpr int Input_Meaning = 2588, Output_Meaning = 2589;
constexpr int Findings = 2590, No_Findings = 2591;
constexpr int Byte_Word = 2592, Bit_Word = 2593, Row_Word = 2594;
constexpr int Zoom_In = 2595, Zoom_Out = 2596, Close = 2597, Hint = 2598;
// The grids' names as their tabs show them, by GridId.
constexpr std::array<int, 4> Grid_Names{483, 484, 357, 358};

// The order matches legendEntries in Set_Lang; entry i pairs a swatch with its text.
constexpr std::array<BitUse, 4> Legend_Uses{BitUse::FedAndShown, BitUse::FedOnly, BitUse::ShownOnly, BitUse::Overlap};

DataArea areaOf(GridId grid)
{
    // The two Read grids belong to the input area and the others to the output area.
    return grid == GridId::ModbusRead || grid == GridId::BacnetRead ? DataArea::Input : DataArea::Output;
}

QLabel *swatch(QWidget *parent, BitUse use)
{
    auto *box = new QLabel(parent);
    box->setFixedSize(18, 14);
    // The fill comes from the Window palette role, which a label paints only with auto fill on.
    box->setAutoFillBackground(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Window, bitUseColour(use));
    box->setPalette(p);
    box->setFrameShape(QFrame::Box);
    return box;
}

QLabel *wrapped(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

TFDataMap::TFDataMap(const AppState &state, const TextCatalogue &catalogue, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_state(state), m_catalogue(catalogue), m_dialogs(dialogs), m_header(new HeaderPanel(this)),
      m_view(new DataMapView(this)), m_findingsCaption(new QLabel(this)), m_findings(new QListWidget(this)),
      m_hint(wrapped(this)), Btn_Zoom_In(new QPushButton(this)), Btn_Zoom_Out(new QPushButton(this)),
      Btn_Close(new QPushButton(this))
{
    setObjectName(QStringLiteral("TFDataMap"));
    // With CustomizeWindowHint only the listed hints apply: title, system menu, maximise and
    // close.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    applyCommonLook(this);
    m_header->setFixedHeight(Header_Height);
    m_view->setObjectName(QStringLiteral("ACG_Data_Map"));
    m_findings->setObjectName(QStringLiteral("LB_Findings"));
    // One line per finding, its full text in the tooltip: wrapped items are
    // laid out one by one, which takes seconds on a project with thousands.
    m_findings->setWordWrap(false);
    // Uniform sizes and elision keep layout cheap. A cut line's full text stays in the item's
    // tooltip.
    m_findings->setUniformItemSizes(true);
    m_findings->setTextElideMode(Qt::ElideRight);
    m_findingsCaption->setObjectName(QStringLiteral("L_Findings"));
    QFont bold = m_findingsCaption->font();
    bold.setBold(true);
    m_findingsCaption->setFont(bold);
    Btn_Zoom_In->setObjectName(QStringLiteral("Btn_Zoom_In"));
    Btn_Zoom_Out->setObjectName(QStringLiteral("Btn_Zoom_Out"));
    Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
    Btn_Zoom_In->setText(QStringLiteral("+"));
    Btn_Zoom_Out->setText(QStringLiteral("\u2212"));
    for (QPushButton *b : {Btn_Zoom_In, Btn_Zoom_Out}) {
        b->setFixedSize(32, 28);
        // Without auto default, Enter in the dialog does not press a zoom button.
        b->setAutoDefault(false);
    }
    Btn_Close->setMinimumSize(112, 28);

    auto *legend = new QGridLayout;
    legend->setHorizontalSpacing(6);
    for (std::size_t i = 0; i < Legend_Uses.size(); ++i) {
        m_legend[i] = new QLabel(this);
        legend->addWidget(swatch(this, Legend_Uses[i]), int(i), 0);
        legend->addWidget(m_legend[i], int(i), 1);
    }
    legend->setColumnStretch(1, 1);
    auto *zoom = new QHBoxLayout;
    zoom->addWidget(Btn_Zoom_Out);
    zoom->addWidget(Btn_Zoom_In);
    zoom->addStretch(1);

    auto *side = new QVBoxLayout;
    side->addLayout(legend);
    // Taken by reference so each array slot receives its new label.
    for (QLabel *&meaning : m_areaMeanings) {
        meaning = wrapped(this);
        side->addWidget(meaning);
    }
    side->addLayout(zoom);
    side->addSpacing(6);
    side->addWidget(m_findingsCaption);
    side->addWidget(m_findings, 1);
    side->addWidget(m_hint);
    auto *sideWidget = new QWidget(this);
    sideWidget->setLayout(side);
    sideWidget->setFixedWidth(Side_Width);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(m_view, 1);
    body->addWidget(sideWidget);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 4, 8, 8);
    buttons->addStretch(1);
    buttons->addWidget(Btn_Close);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(Client_Width, Client_Height);
    new ScreenFit(this);

    connect(Btn_Zoom_In, &QPushButton::clicked, m_view, &DataMapView::zoomIn);
    connect(Btn_Zoom_Out, &QPushButton::clicked, m_view, &DataMapView::zoomOut);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_view, &DataMapView::rowRequested, this, &TFDataMap::rowRequested);
    // itemClicked is also connected because clicking the current item again changes no row but
    // should still scroll back to it.
    connect(m_findings, &QListWidget::currentRowChanged, this, &TFDataMap::showFinding);
    connect(m_findings, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { showFinding(m_findings->row(item)); });
    connect(m_findings, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { openFinding(m_findings->row(item)); });
    // Runs last so every widget it sets already exists. The map is still empty here, so the list
    // shows only the no-findings line.
    Set_Lang();
}

void TFDataMap::Set_Lang()
{
    setWindowTitle(m_catalogue[Caption]);
    m_header->setDescription(m_catalogue[Description]);
    const std::array<int, 4> legendEntries{Fed_And_Shown, Fed_Only, Shown_Only, Overlap};
    for (std::size_t i = 0; i < m_legend.size(); ++i)
        m_legend[i]->setText(m_catalogue[legendEntries[i]]);
    m_areaMeanings[0]->setText(m_catalogue[Input_Meaning]);
    m_areaMeanings[1]->setText(m_catalogue[Output_Meaning]);
    m_findingsCaption->setText(m_catalogue[Findings]);
    m_hint->setText(m_catalogue[Hint]);
    Btn_Zoom_In->setToolTip(m_catalogue[Zoom_In]);
    Btn_Zoom_Out->setToolTip(m_catalogue[Zoom_Out]);
    Btn_Close->setText(m_catalogue[Close]);

    // Members in declaration order: area titles, grid names (filled below), then the byte, bit and
    // row words.
    DataMapTexts texts{{m_catalogue[Input_Area], m_catalogue[Output_Area]},
                       {},
                       m_catalogue[Byte_Word],
                       m_catalogue[Bit_Word],
                       m_catalogue[Row_Word]};
    for (std::size_t g = 0; g < Grid_Names.size(); ++g)
        texts.gridNames[g] = m_catalogue[Grid_Names[g]];
    m_view->setTexts(texts);
    // The list is rebuilt so the findings' texts and the no-findings line follow the language.
    fillFindings();
    fitCaptions(this);
}

void TFDataMap::FormShow()
{
    // exec calls this before the dialog shows, so errors are then parented to the dialog's parent.
    const ProjectTables tables =
        loadProjectTables(m_state.fileModbusAccess, m_state.fileBacnetAccess, longObjectNamesOf(m_state.fileParGen));
    for (const TableLoad *load : {&tables.requests, &tables.objects}) {
        if (const Result<void> incomplete = load->incompleteness(); !incomplete.ok())
            m_dialogs.error(isVisible() ? this : parentWidget(), incomplete.error().text(m_catalogue));
    }
    // The view gets the same tables the map came from, so it can resolve the rows behind each
    // byte.
    m_map = computeDataMap(tables.requests.tables, tables.objects.tables);
    m_view->setMap(m_map, tables.requests.tables, tables.objects.tables);
    fillFindings();
}

int TFDataMap::exec()
{
    FormShow();
    return QDialog::exec();
}

void TFDataMap::fillFindings()
{
    // Clearing and refilling would emit currentRowChanged and scroll the view, so signals are
    // blocked meanwhile.
    const QSignalBlocker quiet(m_findings);
    m_findings->clear();
    for (const DataMapFinding &finding : m_map.findings) {
        const QString text = finding.message.text(m_catalogue);
        auto *item = new QListWidgetItem(text, m_findings);
        item->setToolTip(text);
    }
    // The placeholder has no flags, so it cannot be selected or activated.
    if (m_map.findings.isEmpty()) {
        auto *none = new QListWidgetItem(m_catalogue[No_Findings], m_findings);
        none->setFlags(Qt::NoItemFlags);
    }
}

void TFDataMap::showFinding(int index)
{
    // Also guards the placeholder row: with no findings the row index is never below the count of
    // 0.
    if (index < 0 || index >= m_map.findings.size())
        return;
    const DataMapFinding &finding = m_map.findings[index];
    // The area comes from the first row's grid, and the byte is firstBit / 8: firstBit 83 scrolls
    // to byte 10.
    m_view->showByte(areaOf(finding.rows.front().grid), finding.firstBit / 8);
}

void TFDataMap::openFinding(int index)
{
    if (index < 0 || index >= m_map.findings.size())
        return;
    // Opens the first row of the finding.
    const TableRow &first = m_map.findings[index].rows.front();
    emit rowRequested(first.grid, first.row);
}
