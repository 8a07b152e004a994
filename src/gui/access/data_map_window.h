#pragma once

#include "core/access/data_map.h"

#include <QDialog>

#include <array>

struct AppState;
class DataMapView;
class Dialogs;
class HeaderPanel;
class QLabel;
class QListWidget;
class QPushButton;
class TextCatalogue;

// Data Map: both data areas byte by byte, coloured by what feeds and what
// shows each byte, with the findings of the map. Created once for the run;
// each opening reads the two access files again. It edits nothing: a double
// click on a byte or a finding asks for a table row, and whoever opens the
// tables answers.
class TFDataMap : public QDialog {
    Q_OBJECT
public:
    TFDataMap(const AppState &state, const TextCatalogue &catalogue, Dialogs &dialogs, QWidget *parent = nullptr);

    // Reads the files and draws their map. A file that could not be read
    // whole is told, and the map of what was read is shown.
    void FormShow();
    // FormShow, then the modal loop.
    int exec() override;
    void Set_Lang();

    const DataMap &map() const { return m_map; }
    DataMapView *view() const { return m_view; }
    QListWidget *findingsList() const { return m_findings; }

signals:
    void rowRequested(GridId grid, GridRow row);

private:
    void fillFindings();
    void showFinding(int index);
    void openFinding(int index);

    const AppState &m_state;
    const TextCatalogue &m_catalogue;
    Dialogs &m_dialogs;
    DataMap m_map;

    HeaderPanel *m_header;
    DataMapView *m_view;
    std::array<QLabel *, 4> m_legend{};  // by BitUse, after Unused
    std::array<QLabel *, 2> m_areaMeanings{};
    QLabel *m_findingsCaption;
    QListWidget *m_findings;
    QLabel *m_hint;
    QPushButton *Btn_Zoom_In;
    QPushButton *Btn_Zoom_Out;
    QPushButton *Btn_Close;
};
