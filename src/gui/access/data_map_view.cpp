/*
 * Paints the input and output data areas as rows of byte cells inside a scroll area. setMap turns
 * a DataMap into a use per bit and per byte, and the painter reads only that. Layout helpers work
 * in content coordinates, and the scroll bar values shift them to the viewport. hitAt inverts the
 * layout to find the byte or bit under a point. rowsOver then collects the table rows covering it,
 * for tooltips, double clicks and the context menu, which emit rowRequested. Zoom picks a scale
 * step, and updateScrollBars must run after any change to zoom or viewport size.
 */
#include "gui/access/data_map_view.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int Margin = 8;
constexpr int Area_Gap = 16;
constexpr int Base_Cell_Width = 20;
constexpr int Base_Cell_Height = 16;
// Rounds up so a partial last row still gets a line; with 1439 bytes this is (1439 + 31) / 32 = 45
// rows, the last holding 31 bytes.
constexpr int Row_Count = (Data_Area_Size + DataMapView::Bytes_Per_Row - 1) / DataMapView::Bytes_Per_Row;

const QColor Unused_Colour(236, 234, 224);
const QColor Marked_Colour(31, 78, 156);

// Two or more fillers make an overlap whatever shows the bit. With one filler and nothing shown
// the result is FedOnly; with no filler but one reader it is ShownOnly.
BitUse useOf(const AreaMap &area, int bit)
{
    // The filler of the input area is a request, of the output area an object.
    const bool input = area.area == DataArea::Input;
    const int fed = (input ? area.requests : area.objects)[std::size_t(bit)].count;
    const int shown = (input ? area.objects : area.requests)[std::size_t(bit)].count;
    if (fed >= 2)
        return BitUse::Overlap;
    if (fed > 0)
        return shown > 0 ? BitUse::FedAndShown : BitUse::FedOnly;
    return shown > 0 ? BitUse::ShownOnly : BitUse::Unused;
}

// Takes the mnemonic column of the row's table. The row belongs to grid 0 when its grid is the
// tables' first grid, otherwise to grid 1. The result may be empty, and the tooltip then shows
// only the row's name.
QString cellText(const AccessTables &tables, const TableRow &row)
{
    const int column = tables.file == AccessFile::Requests ? requestColumns(row.grid).mnemonic : object_column::Mnemonic;
    const int gridIndex = row.grid == tables.gridId(0) ? 0 : 1;
    return tables.grids[std::size_t(gridIndex)].rows[std::size_t(row.row.index())][column].trimmed();
}

} // namespace

QColor bitUseColour(BitUse use)
{
    // The switch has no default, so every enumerator is listed; Unused falls through to the colour
    // shared with empty cells.
    switch (use) {
    case BitUse::FedAndShown:
        return {92, 184, 92};
    case BitUse::FedOnly:
        return {143, 163, 184};
    case BitUse::ShownOnly:
        return {217, 83, 79};
    case BitUse::Overlap:
        return {240, 160, 48};
    case BitUse::Unused:
        break;
    }
    return Unused_Colour;
}

DataMapView::DataMapView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Starts from an empty map so the per-area vectors are sized before any paint or hit test.
    setMap(DataMap{}, blankRequestTables(), blankObjectTables(false));
}

void DataMapView::setMap(const DataMap &map, const AccessTables &requests, const AccessTables &objects)
{
    m_map = map;
    m_requests = requests;
    m_objects = objects;
    // Each area is reset to all Unused, so a map with no cover paints as empty and not as the
    // previous map.
    for (int a = 0; a < 2; ++a) {
        AreaUse &use = m_use[std::size_t(a)];
        const AreaMap &area = m_map.areas[std::size_t(a)];
        use.bits.assign(std::size_t(Data_Area_Size) * 8, BitUse::Unused);
        use.bytes.assign(std::size_t(Data_Area_Size), BitUse::Unused);
        if (area.requests.empty())
            continue;  // no map yet
        for (int bit = 0; bit < Data_Area_Size * 8; ++bit)
            use.bits[std::size_t(bit)] = useOf(area, bit);
        // A byte gets one use only when all 8 bits agree; seven FedOnly bits and one Unused bit
        // leave it striped (nullopt).
        for (std::size_t byte = 0; byte < use.bytes.size(); ++byte) {
            const auto first = use.bits.begin() + std::ptrdiff_t(byte * 8);
            const bool same = std::all_of(first, first + 8, [&](BitUse u) { return u == *first; });
            use.bytes[byte] = same ? std::optional<BitUse>(*first) : std::nullopt;
        }
    }
    // The old mark may point at a byte of the previous map, so it is dropped.
    m_marked.reset();
    viewport()->update();
}

void DataMapView::setTexts(const DataMapTexts &texts)
{
    m_texts = texts;
    viewport()->update();
}

BitUse DataMapView::bitUse(DataArea area, int bit) const
{
    // The bit is not range checked; it must be below the area size times 8.
    return m_use[area == DataArea::Input ? 0 : 1].bits[std::size_t(bit)];
}

int DataMapView::cellWidth() const
{
    return qRound(Base_Cell_Width * zoom());
}

int DataMapView::cellHeight() const
{
    return qRound(Base_Cell_Height * zoom());
}

int DataMapView::labelWidth() const
{
    // Room for four-digit row offsets plus padding.
    return fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12;
}

int DataMapView::titleHeight() const
{
    return fontMetrics().height() + 12;
}

int DataMapView::headerHeight() const
{
    return fontMetrics().height() + 4;
}

int DataMapView::areaHeight() const
{
    return titleHeight() + headerHeight() + Row_Count * cellHeight();
}

int DataMapView::areaTop(int area) const
{
    // Area 1 starts after area 0's height and the gap; areaTop(2) marks where a third area would
    // start, which contentSize uses to find the bottom.
    return Margin + area * (areaHeight() + Area_Gap);
}

QSize DataMapView::contentSize() const
{
    // Height is the end of the second area plus the bottom margin, since areaTop(2) includes a
    // trailing gap.
    return {Margin + labelWidth() + Bytes_Per_Row * cellWidth() + Margin, areaTop(2) - Area_Gap + Margin};
}

QRect DataMapView::contentByteRect(int area, int byte) const
{
    // Byte 40 with 32 bytes per row lands in column 8 of row 1.
    const int x = Margin + labelWidth() + (byte % Bytes_Per_Row) * cellWidth();
    const int y = areaTop(area) + titleHeight() + headerHeight() + (byte / Bytes_Per_Row) * cellHeight();
    return {x, y, cellWidth(), cellHeight()};
}

QPoint DataMapView::scrollOffset() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QRect DataMapView::byteRect(DataArea area, int byte) const
{
    return contentByteRect(area == DataArea::Input ? 0 : 1, byte).translated(-scrollOffset());
}

std::optional<DataMapView::Hit> DataMapView::hitAt(const QPoint &viewportPos) const
{
    // Works in content coordinates; the column test is done once because both areas share the same
    // columns.
    const QPoint p = viewportPos + scrollOffset();
    const int dx = p.x() - Margin - labelWidth();
    if (dx < 0 || dx >= Bytes_Per_Row * cellWidth())
        return std::nullopt;
    for (int a = 0; a < 2; ++a) {
        const int dy = p.y() - contentByteRect(a, 0).top();
        if (dy < 0 || dy >= Row_Count * cellHeight())
            continue;
        const int column = dx / cellWidth();
        const int byte = (dy / cellHeight()) * Bytes_Per_Row + column;
        // The last row is partial, so a point past its final byte hits nothing.
        if (byte >= Data_Area_Size)
            return std::nullopt;
        int bit = -1;
        // A bit is resolved only in striped bytes. With a 20-pixel cell and an offset of 13, 13 *
        // 8 / 20 gives bit 5.
        if (!m_use[std::size_t(a)].bytes[std::size_t(byte)])
            bit = std::clamp((dx - column * cellWidth()) * 8 / cellWidth(), 0, 7);
        return Hit{a, byte, bit};
    }
    return std::nullopt;
}

// The rows of one table over the hit, in table order.
QList<TableRow> DataMapView::rowsOver(const Hit &hit, const AccessTables &tables) const
{
    // For a whole byte all 8 bits are walked, for a striped hit only that bit. Rows over several
    // of those bits are kept once.
    const AreaMap &area = m_map.areas[std::size_t(hit.area)];
    const std::vector<BitCover> &cover = tables.file == AccessFile::Requests ? area.requests : area.objects;
    if (cover.empty())
        return {};  // no map yet
    const int first = hit.byte * 8 + std::max(hit.bit, 0);
    const int last = hit.bit < 0 ? hit.byte * 8 + 7 : first;
    QList<TableRow> rows;
    for (int bit = first; bit <= last; ++bit) {
        if (cover[std::size_t(bit)].count == 0)
            continue;  // the cover spares a walk over the table
        for (const TableRow &row : rowsOverBit(tables, hit.area, bit)) {
            if (!rows.contains(row))
                rows.append(row);
        }
    }
    // Sorted by row number only.
    std::sort(rows.begin(), rows.end(), [](const TableRow &a, const TableRow &b) { return a.row.value < b.row.value; });
    return rows;
}

// Objects first in the input area, requests first in the output area: what
// the user most likely wants to open from there.
QList<TableRow> DataMapView::rowsOfHit(const Hit &hit) const
{
    const bool input = hit.area == 0;
    // The preferred kind comes first, so rows.front() is what a double click opens.
    return rowsOver(hit, input ? m_objects : m_requests) + rowsOver(hit, input ? m_requests : m_objects);
}

QList<TableRow> DataMapView::rowsAt(const QPoint &viewportPos) const
{
    const std::optional<Hit> hit = hitAt(viewportPos);
    return hit ? rowsOfHit(*hit) : QList<TableRow>{};
}

QString DataMapView::rowName(const TableRow &row) const
{
    // Gives grid name, the row word, then the number, as in the header's example.
    return QStringLiteral("%1 %2 %3").arg(m_texts.gridNames[std::size_t(row.grid)], m_texts.row).arg(row.row.value);
}

QString DataMapView::toolTipAt(const QPoint &viewportPos) const
{
    const std::optional<Hit> hit = hitAt(viewportPos);
    if (!hit)
        return {};
    // The first line names the byte, and the bit only when the byte is striped.
    QStringList lines{QStringLiteral("%1 %2").arg(m_texts.byte).arg(hit->byte)};
    if (hit->bit >= 0)
        lines.front() += QStringLiteral(" %1 %2").arg(m_texts.bit).arg(hit->bit);
    // In the order the data flows: the filler first.
    const bool input = hit->area == 0;
    for (const AccessTables *tables : {input ? &m_requests : &m_objects, input ? &m_objects : &m_requests}) {
        for (const TableRow &row : rowsOver(*hit, *tables)) {
            const QString name = cellText(*tables, row);
            lines.append(name.isEmpty() ? rowName(row) : QStringLiteral("%1: %2").arg(rowName(row), name));
        }
    }
    return lines.join(u'\n');
}

void DataMapView::showByte(DataArea area, int byte)
{
    const int a = area == DataArea::Input ? 0 : 1;
    // The view scrolls only when the cell is not fully in sight, centring it. The scroll bars
    // clamp values near the edges.
    m_marked = std::pair{a, byte};
    const QRect cell = contentByteRect(a, byte);
    const QRect seen(scrollOffset(), viewport()->size());
    if (!seen.contains(cell)) {
        horizontalScrollBar()->setValue(cell.center().x() - viewport()->width() / 2);
        verticalScrollBar()->setValue(cell.center().y() - viewport()->height() / 2);
    }
    viewport()->update();
}

void DataMapView::zoomIn()
{
    setZoomStep(m_zoomStep + 1);
}

void DataMapView::zoomOut()
{
    setZoomStep(m_zoomStep - 1);
}

void DataMapView::setZoomStep(int step)
{
    // Clamped to the step table, so zooming past either end is a no-op.
    step = std::clamp(step, 0, int(Zoom_Steps.size()) - 1);
    if (step == m_zoomStep)
        return;
    // Keeps the same part of the map in sight, as near as the fixed labels allow.
    const auto fraction = [](const QScrollBar *bar) {
        return bar->maximum() > 0 ? double(bar->value()) / bar->maximum() : 0.0;
    };
    const double x = fraction(horizontalScrollBar());
    const double y = fraction(verticalScrollBar());
    m_zoomStep = step;
    // Must run before the values are set, so they are clamped to the new ranges and not the old
    // ones.
    updateScrollBars();
    horizontalScrollBar()->setValue(qRound(x * horizontalScrollBar()->maximum()));
    verticalScrollBar()->setValue(qRound(y * verticalScrollBar()->maximum()));
    viewport()->update();
}

void DataMapView::updateScrollBars()
{
    const QSize content = contentSize();
    const QSize seen = viewport()->size();
    // The range is content minus viewport, never below 0. A single step moves one cell.
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - seen.width()));
    horizontalScrollBar()->setPageStep(seen.width());
    horizontalScrollBar()->setSingleStep(cellWidth());
    verticalScrollBar()->setRange(0, std::max(0, content.height() - seen.height()));
    verticalScrollBar()->setPageStep(seen.height());
    verticalScrollBar()->setSingleStep(cellHeight());
}

void DataMapView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void DataMapView::paintEvent(QPaintEvent *event)
{
    // After the translate, all drawing uses content coordinates, and the dirty rect is shifted the
    // same way. An area whose band misses it is skipped.
    QPainter painter(viewport());
    const QPoint offset = scrollOffset();
    painter.translate(-offset);
    const QRect visible = event->rect().translated(offset);
    for (int a = 0; a < 2; ++a) {
        if (QRect(0, areaTop(a), contentSize().width(), areaHeight()).intersects(visible))
            paintArea(painter, a, visible);
    }
    // The mark is drawn last so it sits over the cells. Shrinking by one pixel keeps the 2-pixel
    // pen within the cell.
    if (m_marked) {
        painter.setPen(QPen(Marked_Colour, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(contentByteRect(m_marked->first, m_marked->second).adjusted(0, 0, -1, -1));
    }
}

// Only the rows in sight are painted; a byte is one fill, or eight.
void DataMapView::paintArea(QPainter &painter, int area, const QRect &visible) const
{
    const int left = Margin + labelWidth();
    const int cw = cellWidth();
    const int ch = cellHeight();
    const QFontMetrics metrics = fontMetrics();

    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(palette().color(QPalette::WindowText));
    // The title may run beyond the cells when they are small.
    painter.drawText(QRect(Margin, areaTop(area), std::max(visible.right(), contentSize().width()), titleHeight()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_texts.areaTitles[std::size_t(area)]);
    painter.setFont(font());

    // Byte offsets over the columns: every one when they fit, else every fourth.
    painter.setPen(QColor(110, 110, 110));
    const int headerTop = areaTop(area) + titleHeight();
    // Offsets are shown at every column only when a cell is wider than two digits plus 4 pixels.
    const int every = cw >= metrics.horizontalAdvance(QStringLiteral("00")) + 4 ? 1 : 4;
    for (int c = 0; c < Bytes_Per_Row; c += every)
        painter.drawText(QRect(left + c * cw, headerTop, cw, headerHeight()), Qt::AlignCenter, QString::number(c));

    const AreaUse &use = m_use[std::size_t(area)];
    const int rowsTop = headerTop + headerHeight();
    // Only rows touching the dirty rect are painted. A rect above the first row gives a negative
    // index, clamped to 0. One wholly above gives a lastRow below firstRow, so nothing is painted.
    const int firstRow = std::max(0, (visible.top() - rowsTop) / ch);
    const int lastRow = std::min(Row_Count - 1, (visible.bottom() - rowsTop) / ch);
    for (int r = firstRow; r <= lastRow; ++r) {
        const int y = rowsTop + r * ch;
        painter.setPen(QColor(110, 110, 110));
        painter.drawText(QRect(Margin, y, labelWidth() - 6, ch), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(r * Bytes_Per_Row));
        for (int c = 0; c < Bytes_Per_Row; ++c) {
            const int byte = r * Bytes_Per_Row + c;
            if (byte >= Data_Area_Size)
                break;
            const QRect cell(left + c * cw, y, cw - 1, ch - 1);  // a 1-pixel gap between cells
            if (const std::optional<BitUse> whole = use.bytes[std::size_t(byte)]) {
                painter.fillRect(cell, bitUseColour(*whole));
                continue;
            }
            // Fractional stripe widths let the 8 stripes fill the cell exactly, bit 0 at the left.
            const double stripe = double(cell.width()) / 8;
            for (int bit = 0; bit < 8; ++bit) {
                const QRectF part(cell.left() + bit * stripe, cell.top(), stripe, cell.height());
                painter.fillRect(part, bitUseColour(use.bits[std::size_t(byte) * 8 + std::size_t(bit)]));
            }
        }
    }
}

bool DataMapView::viewportEvent(QEvent *event)
{
    // Tooltips are built per point. The byte's rect is passed so the tip hides once the pointer
    // leaves that cell. The event is consumed even when empty.
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else if (const std::optional<Hit> hit = hitAt(help->pos()))
            QToolTip::showText(help->globalPos(), text, viewport(),
                               byteRect(hit->area == 0 ? DataArea::Input : DataArea::Output, hit->byte));
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void DataMapView::wheelEvent(QWheelEvent *event)
{
    // Without Ctrl the wheel scrolls as usual. With Ctrl only the vertical delta zooms, and a
    // purely horizontal turn is still accepted.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    if (event->angleDelta().y() > 0)
        zoomIn();
    else if (event->angleDelta().y() < 0)
        zoomOut();
    event->accept();
}

void DataMapView::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl+= is taken as well as Ctrl++, so zooming in needs no Shift on layouts where +
        // shares the = key.
        if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal) {
            zoomIn();
            return;
        }
        if (event->key() == Qt::Key_Minus) {
            zoomOut();
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void DataMapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Opens the first row, which rowsOfHit puts first for the preferred kind.
    const QList<TableRow> rows = rowsAt(event->position().toPoint());
    if (!rows.isEmpty())
        emit rowRequested(rows.front().grid, rows.front().row);
}

void DataMapView::contextMenuEvent(QContextMenuEvent *event)
{
    const QList<TableRow> rows = rowsAt(event->pos());
    if (rows.isEmpty())
        return;
    QMenu menu(this);
    // Each action captures its row by value, so it stays valid while the modal menu runs.
    for (const TableRow &row : rows) {
        connect(menu.addAction(rowName(row)), &QAction::triggered, this,
                [this, row] { emit rowRequested(row.grid, row.row); });
    }
    menu.exec(event->globalPos());
}
