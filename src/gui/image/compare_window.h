#pragma once

#include "core/access/access_tables.h"
#include "core/image/difference.h"

#include <QDialog>

class DifferenceListModel;
class HeaderPanel;
class QListView;
class QPushButton;
class TextCatalogue;

// Compare with…: the differences between two configurations or two bin
// folders, one line each. It edits nothing: a double click on a line of a
// table row asks for that row, and whoever opens the tables answers.
class TFCompare : public QDialog {
    Q_OBJECT
public:
    TFCompare(const TextCatalogue &catalogue, QWidget *parent = nullptr);

    // What is compared (shown in the header) and what differs.
    void setDifferences(const QString &before, const QString &after, Differences differences);
    void Set_Lang();

    QListView *list() const { return m_list; }
    DifferenceListModel *model() const { return m_model; }

signals:
    void rowRequested(GridId grid, GridRow row);

private:
    const TextCatalogue &m_catalogue;
    HeaderPanel *m_header;
    DifferenceListModel *m_model;
    QListView *m_list;
    QPushButton *Btn_Close;
    QString m_compared;
};
