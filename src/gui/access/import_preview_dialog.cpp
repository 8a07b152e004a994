/*
 * Previews an import of a table file in both modes before anything is applied. When built, the
 * dialog asks for the Replace and the Append imports once each and keeps both. The radio buttons
 * pick which one the ImportPreviewModel lists and the summary describes. The Replace and Append
 * buttons are each enabled only when their own import is ok, and they accept the dialog with that
 * mode recorded. The model holds only a pointer to the shown import, which the dialog owns, and
 * turns problems, warnings and changes into text row by row as the view asks for them.
 */
#include "gui/access/import_preview_dialog.h"

#include "core/shell/text_catalogue.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Catalogue entries of the window.
constexpr int Title = 1615;           // "Import preview"
// The five column titles are consecutive entries starting here; headerData adds the section
// number.
constexpr int Header_Row = 1617;      // "Row", then Column, Now, From the file, Note
constexpr int Kind_Problem = 1622;    // "problem"
constexpr int Kind_Warning = 1623;    // "warning"
// Append and Cancel are the next two entries, used as Button_Replace + 1 and Button_Replace + 2.
constexpr int Button_Replace = 1625;  // "Replace", then Append, Cancel
constexpr int View_Replace = 1628;    // "Replace the table's rows"
constexpr int View_Append = 1629;     // "Add after the last filled row"
constexpr int Row_Added = 1630;       // "row added"
constexpr int Row_Removed = 1631;     // "row removed"
constexpr int Problems_Block = 1639;  // "%1 problems: correct them in the file and import it again; …"
constexpr int Warnings_Count = 1641;  // "%1 warnings"

} // namespace

// Problems first, then warnings, then the changes in row order: one line
// each, made into text only when shown (a change list may be 30000 long).
class ImportPreviewModel : public QAbstractTableModel {
public:
    ImportPreviewModel(const QStringList &titles, const TextCatalogue &catalogue, QObject *parent)
        : QAbstractTableModel(parent), m_titles(titles), m_catalogue(catalogue)
    {
    }

    // Points the model at another import and resets it, so the view rereads the row count and
    // every cell. The import is not owned and must outlive its use here.
    void show(const TableImport *import)
    {
        beginResetModel();
        m_import = import;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        if (parent.isValid() || !m_import)
            return 0;
        // Example: 2 problems, 3 warnings and 10 changes give 15 rows.
        return int(m_import->problems.size() + m_import->warnings.size() + m_import->preview.changes.size());
    }
    // Row, column, now, from the file, note.
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 5; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_catalogue[Header_Row + section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_import || !index.isValid())
            return {};
        // Rows below problems + warnings are the problems and then the warnings; the rest index
        // the changes. Example: with 2 problems and 3 warnings, row 4 is warning 2 and row 5 is
        // change 0.
        qsizetype i = index.row();
        const qsizetype problems = m_import->problems.size();
        const qsizetype warnings = m_import->warnings.size();
        if (i < problems + warnings) {
            const bool problem = i < problems;
            const ImportProblem &p = problem ? m_import->problems[i] : m_import->warnings[i - problems];
            // The colour is returned before the role check, so it applies to every column of the
            // row.
            if (role == Qt::ForegroundRole)
                return QBrush(problem ? Qt::darkRed : Qt::darkYellow);
            if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
                return {};
            // Problems and warnings fill only the note column; the other columns stay empty.
            if (index.column() == 4)
                return m_catalogue[problem ? Kind_Problem : Kind_Warning] + QStringLiteral(": ")
                       + p.text(m_catalogue);
            return {};
        }
        const GridChange &c = m_import->preview.changes[i - problems - warnings];
        // A likely conversion shows its whole row in dark red.
        if (role == Qt::ForegroundRole && c.likelyConversion)
            return QBrush(Qt::darkRed);
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        switch (index.column()) {
        case 0: return c.row.value;
        // Only cell changes name a column; added and removed rows leave it empty. value() gives an
        // empty text for a column beyond the titles.
        case 1: return c.kind == GridChange::Cell ? m_titles.value(c.column) : QString();
        case 2: return c.before;
        case 3: return c.after;
        default:
            // The note column holds the added or removed text, or the conversion note for a
            // suspect cell change, or nothing.
            if (c.kind == GridChange::Added)
                return m_catalogue[Row_Added];
            if (c.kind == GridChange::Removed)
                return m_catalogue[Row_Removed];
            return c.likelyConversion ? m_catalogue[Likely_Conversion_Note] : QString();
        }
    }

private:
    QStringList m_titles;
    const TextCatalogue &m_catalogue;
    const TableImport *m_import = nullptr;
};

ImportPreviewDialog::ImportPreviewDialog(const ImportFor &importFor, const QStringList &columnTitles,
                                         const TextCatalogue &catalogue, QWidget *parent)
    : QDialog(parent),
      m_catalogue(catalogue),
      m_imports{importFor(ImportMode::Replace), importFor(ImportMode::Append)},
      m_model(new ImportPreviewModel(columnTitles, catalogue, this)),
      m_summary(new QLabel(this)),
      m_list(new QTableView(this)),
      m_replaceView(new QRadioButton(catalogue[View_Replace], this)),
      m_appendView(new QRadioButton(catalogue[View_Append], this)),
      m_replace(new QPushButton(catalogue[Button_Replace], this)),
      m_append(new QPushButton(catalogue[Button_Replace + 1], this))
{
    setObjectName(QStringLiteral("TFImportPreview"));
    setWindowTitle(catalogue[Title]);
    m_summary->setObjectName(QStringLiteral("L_Summary"));
    m_summary->setWordWrap(true);
    m_list->setObjectName(QStringLiteral("List_Changes"));
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setWordWrap(false);
    m_replaceView->setObjectName(QStringLiteral("Rb_Replace"));
    m_appendView->setObjectName(QStringLiteral("Rb_Append"));
    m_replace->setObjectName(QStringLiteral("Btn_Replace"));
    m_append->setObjectName(QStringLiteral("Btn_Append"));
    auto *cancel = new QPushButton(catalogue[Button_Replace + 2], this);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));

    auto *views = new QButtonGroup(this);
    views->addButton(m_replaceView);
    views->addButton(m_appendView);
    m_replaceView->setChecked(true);
    // Only the Replace button is watched: the two buttons are exclusive in the group, so a switch
    // in either direction toggles it.
    connect(m_replaceView, &QRadioButton::toggled, this, [this] { updateShown(); });

    // A mode whose import is not ok cannot be chosen, but it can still be viewed.
    m_replace->setEnabled(m_imports[0].ok());
    m_append->setEnabled(m_imports[1].ok());
    connect(m_replace, &QPushButton::clicked, this, [this] { choose(ImportMode::Replace); });
    connect(m_append, &QPushButton::clicked, this, [this] { choose(ImportMode::Append); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *modes = new QHBoxLayout;
    modes->addWidget(m_replaceView);
    modes->addWidget(m_appendView);
    modes->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_replace);
    buttons->addWidget(m_append);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(modes);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(720, 480);

    // Open on the mode that can be applied, Replace when both can.
    showMode(!m_imports[0].ok() && m_imports[1].ok() ? ImportMode::Append : ImportMode::Replace);
    // This call is needed when Replace was already checked, since then no toggle fired and nothing
    // is shown yet. Afterwards the default button goes to the first enabled of Replace and Append,
    // or else to Cancel.
    updateShown();
    (m_replace->isEnabled() ? m_replace : m_append->isEnabled() ? m_append : cancel)->setDefault(true);
}

ImportPreviewDialog::~ImportPreviewDialog() = default;

ImportMode ImportPreviewDialog::shownMode() const
{
    // Replace unless Append is checked; the group keeps one of the two checked.
    return m_appendView->isChecked() ? ImportMode::Append : ImportMode::Replace;
}

void ImportPreviewDialog::showMode(ImportMode mode)
{
    (mode == ImportMode::Append ? m_appendView : m_replaceView)->setChecked(true);
}

void ImportPreviewDialog::choose(ImportMode mode)
{
    // The mode is stored before accept, so chosenMode is set when exec returns; Cancel leaves it
    // empty.
    m_chosen = mode;
    accept();
}

void ImportPreviewDialog::updateShown()
{
    const TableImport &shown = m_imports[std::size_t(shownMode())];
    // The model is reset before the summary is written, so the list and the text describe the same
    // mode.
    m_model->show(&shown);
    const ImportPreview &p = shown.preview;
    // The summary starts with the preview's own summary. A problem count follows when the import
    // is not ok, then a warning count when there are warnings, one line each.
    QStringList lines{previewSummary(p).text(m_catalogue)};
    if (!shown.ok())
        lines.append(CatalogueMessage::filled(Problems_Block, QStringList{QString::number(shown.problems.size())})
                         .text(m_catalogue));
    if (!shown.warnings.isEmpty())
        lines.append(CatalogueMessage::filled(Warnings_Count, QStringList{QString::number(shown.warnings.size())})
                         .text(m_catalogue));
    m_summary->setText(lines.join(u'\n'));
    // Column widths are fitted again to the new rows after each reset.
    m_list->resizeColumnsToContents();
}
