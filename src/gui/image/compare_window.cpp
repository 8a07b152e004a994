/*
 * Builds the Compare with… dialog: a header above a read-only list bound to a DifferenceListModel,
 * with Close at the bottom right. setDifferences fills both the header and the model. Set_Lang
 * reapplies the captions and reuses the stored compared text. A double click on a line that maps
 * to a table row emits rowRequested.
 */
#include "gui/image/compare_window.h"

#include "gui/image/difference_list_model.h"
#include "gui/shell/caption_fit.h"
#include "gui/shell/common_look.h"
#include "gui/shell/screen_fit.h"

#include "core/shell/text_catalogue.h"

#include <QDir>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int Caption = 1766;  // "Compare with…"
constexpr int Close = 2597;    // "Close"

} // namespace

TFCompare::TFCompare(const TextCatalogue &catalogue, QWidget *parent)
    : QDialog(parent), m_catalogue(catalogue), m_header(new HeaderPanel(this)), m_model(new DifferenceListModel(catalogue, this)),
      m_list(new QListView(this)), Btn_Close(new QPushButton(this))
{
    setObjectName(QStringLiteral("TFCompare"));
    applyCommonLook(this);
    resize(760, 480);
    new ScreenFit(this);

    m_list->setObjectName(QStringLiteral("LV_Differences"));
    m_list->setModel(m_model);
    m_list->setUniformItemSizes(true);  // thousands of lines lay out at once
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
    Btn_Close->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_Close);
    auto *layout = new QVBoxLayout(this);
    // No top or side margin lets the header span the full width; the body adds its own 16-pixel
    // side margins.
    layout->setContentsMargins(0, 0, 0, 12);
    layout->addWidget(m_header);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 4, 16, 0);
    body->addWidget(m_list, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    // tableRow gives nothing for the placeholder line of an empty comparison or for a line not
    // about a table row, so those double clicks emit nothing.
    connect(m_list, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        if (const std::optional<TableRow> row = m_model->tableRow(index))
            emit rowRequested(row->grid, row->row);
    });
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::accept);
    // Called last, once the header and button exist, to give them their first captions.
    Set_Lang();
}

void TFCompare::setDifferences(const QString &before, const QString &after, Differences differences)
{
    // Example: before a/x and after b/y read "a\x  →  b\y" where the native separator is a
    // backslash.
    m_compared = QStringLiteral("%1  \u2192  %2").arg(QDir::toNativeSeparators(before), QDir::toNativeSeparators(after));
    m_header->setDescription(m_compared);
    m_model->setDifferences(std::move(differences));
}

void TFCompare::Set_Lang()
{
    setWindowTitle(m_catalogue[Caption]);
    // The compared text comes from no catalogue entry, so the stored string is set again as it is.
    m_header->setDescription(m_compared);
    Btn_Close->setText(m_catalogue[Close]);
    fitCaptions(this);
}
