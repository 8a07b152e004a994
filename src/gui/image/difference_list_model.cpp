/*
 * Serves a Differences list to a view, one row per difference, rendered in the catalogue's
 * language. An empty list shows one placeholder row instead of none.
 */
#include "gui/image/difference_list_model.h"

#include "core/shell/text_catalogue.h"

namespace {

constexpr int No_Differences = 1765;  // "No differences."

} // namespace

DifferenceListModel::DifferenceListModel(const TextCatalogue &catalogue, QObject *parent)
    : QAbstractListModel(parent), m_catalogue(catalogue)
{
}

void DifferenceListModel::setDifferences(Differences differences)
{
    // The reset makes attached views drop every row and count again, since the whole list is
    // replaced.
    beginResetModel();
    m_differences = std::move(differences);
    endResetModel();
}

std::optional<TableRow> DifferenceListModel::tableRow(const QModelIndex &index) const
{
    // The bound check also turns the placeholder, row 0 of an empty list, into no row.
    if (!index.isValid() || index.row() >= int(m_differences.size()))
        return std::nullopt;
    return m_differences[std::size_t(index.row())].row;
}

int DifferenceListModel::rowCount(const QModelIndex &parent) const
{
    // At least one row: with zero differences, row 0 is the placeholder.
    return parent.isValid() ? 0 : std::max(1, int(m_differences.size()));
}

QVariant DifferenceListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    // Display and tooltip get the same text.
    if (m_differences.empty())
        return m_catalogue[No_Differences];
    return m_differences[std::size_t(index.row())].text().text(m_catalogue);
}

Qt::ItemFlags DifferenceListModel::flags(const QModelIndex &index) const
{
    // The placeholder line can be neither selected nor activated.
    return m_differences.empty() ? Qt::NoItemFlags : QAbstractListModel::flags(index);
}
