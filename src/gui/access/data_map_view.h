#pragma once

#include "core/access/data_map.h"

#include <QAbstractScrollArea>
#include <QColor>

#include <array>
#include <optional>
#include <vector>

// What covers a bit, as the map colours it. "Fed" is what fills the bit (a
// Modbus Read request in the input area, a BACnet in Write object in the
// output area), "shown" what takes it from there (a BACnet in Read object, a
// Modbus Write request). Two fillers over one bit are an overlap.
enum class BitUse : unsigned char { Unused, FedAndShown, FedOnly, ShownOnly, Overlap };

QColor bitUseColour(BitUse use);

// The words the map draws and puts in its tooltips and menu.
struct DataMapTexts {
    std::array<QString, 2> areaTitles;  // input area, output area
    std::array<QString, 4> gridNames;   // by GridId
    QString byte;                       // "Byte"
    QString bit;                        // "bit"
    QString row;                        // "row"
};

// Both 1439-byte areas as rows of byte cells, painted here (no widget per
// cell) so a full project scrolls without lag. A byte whose bits differ is
// split into 8 stripes, bit 0 on the left as the bits are numbered. Ctrl+wheel
// zooms; double click asks for the first row over a byte (the object in the
// input area, the request in the output area); a right click offers every row.
class DataMapView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int Bytes_Per_Row = 32;

    explicit DataMapView(QWidget *parent = nullptr);

    // The map and the tables it was computed from (for the rows of a byte).
    void setMap(const DataMap &map, const AccessTables &requests, const AccessTables &objects);
    void setTexts(const DataMapTexts &texts);

    BitUse bitUse(DataArea area, int bit) const;
    // The cell of a byte in viewport coordinates (scrolled as shown now).
    QRect byteRect(DataArea area, int byte) const;
    // A tooltip's text at a viewport point; empty outside the cells.
    QString toolTipAt(const QPoint &viewportPos) const;
    // Every row over the byte or bit at a viewport point, the preferred kind
    // first (objects in the input area, requests in the output area).
    QList<TableRow> rowsAt(const QPoint &viewportPos) const;

    // Brings a byte into sight and marks it.
    void showByte(DataArea area, int byte);

    double zoom() const { return Zoom_Steps[std::size_t(m_zoomStep)]; }
    void zoomIn();
    void zoomOut();

signals:
    void rowRequested(GridId grid, GridRow row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    static constexpr std::array<double, 8> Zoom_Steps{0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0};
    static constexpr int Default_Zoom_Step = 2;

    // A place in the map: a byte, and its bit when the byte is striped.
    struct Hit {
        int area;
        int byte;
        int bit;  // -1: the whole byte
    };

    int cellWidth() const;
    int cellHeight() const;
    int labelWidth() const;
    int titleHeight() const;
    int headerHeight() const;
    int areaHeight() const;
    int areaTop(int area) const;  // content coordinates
    QSize contentSize() const;
    QRect contentByteRect(int area, int byte) const;
    QPoint scrollOffset() const;
    std::optional<Hit> hitAt(const QPoint &viewportPos) const;
    QList<TableRow> rowsOver(const Hit &hit, const AccessTables &tables) const;
    QList<TableRow> rowsOfHit(const Hit &hit) const;
    QString rowName(const TableRow &row) const;  // "Modbus Read row 3"
    void setZoomStep(int step);
    void updateScrollBars();
    void paintArea(QPainter &painter, int area, const QRect &visible) const;

    // Per area: the use of each bit, and of each byte when its 8 bits agree.
    struct AreaUse {
        std::vector<BitUse> bits;
        std::vector<std::optional<BitUse>> bytes;  // none: striped
    };
    std::array<AreaUse, 2> m_use;
    DataMap m_map;
    AccessTables m_requests;
    AccessTables m_objects;
    DataMapTexts m_texts;
    int m_zoomStep = Default_Zoom_Step;
    std::optional<std::pair<int, int>> m_marked;  // area, byte
};
