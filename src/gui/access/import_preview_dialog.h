#pragma once

#include "core/access/table_import.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class TextCatalogue;
class ImportPreviewModel;

// What an import would do to a grid, shown before anything changes: the rows
// added and removed, every changed cell (old and new), the problems and the
// warnings, for Replace and for Append. Replace and Append accept the
// dialog with that mode; each is disabled while its import has problems.
class ImportPreviewDialog : public QDialog {
    Q_OBJECT

public:
    // The import of the file in a mode; called once for each mode.
    using ImportFor = std::function<TableImport(ImportMode)>;

    // columnTitles: the grid's titles in the user's language.
    ImportPreviewDialog(const ImportFor &importFor, const QStringList &columnTitles, const TextCatalogue &catalogue,
                        QWidget *parent = nullptr);
    ~ImportPreviewDialog() override;

    // After exec(): the mode chosen with Replace or Append; none after Cancel.
    std::optional<ImportMode> chosenMode() const { return m_chosen; }
    // The import of a mode (the tables to apply when it was chosen).
    const TableImport &import(ImportMode mode) const { return m_imports[std::size_t(mode)]; }
    // The mode whose preview is shown.
    ImportMode shownMode() const;
    void showMode(ImportMode mode);

private:
    void choose(ImportMode mode);
    void updateShown();

    const TextCatalogue &m_catalogue;
    std::array<TableImport, 2> m_imports;
    std::optional<ImportMode> m_chosen;
    ImportPreviewModel *m_model;
    QLabel *m_summary;
    QTableView *m_list;
    QRadioButton *m_replaceView;
    QRadioButton *m_appendView;
    QPushButton *m_replace;
    QPushButton *m_append;
};
