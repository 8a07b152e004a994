#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// How the user left a resizable window: its size and its grids' column
// widths. Kept across runs in a small file of its own beside the settings
// file, whose content is fixed; a missing or damaged file gives nothing and
// the window opens as designed. Losing it never loses work, so a failed
// write is not reported.
struct WindowState {
    QSize size;
    QList<QList<int>> columnWidths;  // per grid, left to right

    bool operator==(const WindowState &) const = default;
};

QString windowStateFilePath(const QString &dirProgram);

std::optional<WindowState> readWindowState(const QString &file, const QString &window);
void writeWindowState(const QString &file, const QString &window, const WindowState &state);
