#pragma once

#include "core/image/difference.h"

#include <QAbstractListModel>

#include <optional>

class TextCatalogue;

// The lines of a comparison, one difference a row, in the catalogue's
// language. With no difference it holds one line that says so.
class DifferenceListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit DifferenceListModel(const TextCatalogue &catalogue, QObject *parent = nullptr);

    void setDifferences(Differences differences);
    const Differences &differences() const { return m_differences; }
    // The table row a line concerns; none for a setting or a bank file field.
    std::optional<TableRow> tableRow(const QModelIndex &index) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    const TextCatalogue &m_catalogue;
    Differences m_differences;
};
