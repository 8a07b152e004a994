/*
 * Reads and writes one INI group per window: width, height, and one list of column widths per grid
 * as columns1, columns2 and so on. Reading accepts the state only when both sizes and every width
 * pass the same range check. Writing replaces the group whole.
 */
#include "core/shell/window_state.h"

#include <QSettings>

namespace {

// Sizes from a hand-edited file stay within what a screen could show.
constexpr int Largest = 20000;

std::optional<int> sane(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // For example, "800" passes, while "0", "-5", "20001" and "abc" give nothing.
    return ok && value > 0 && value <= Largest ? std::optional<int>(value) : std::nullopt;
}

QString widthsKey(qsizetype grid)
{
    // Grid 0 is stored as columns1.
    return QStringLiteral("columns%1").arg(grid + 1);
}

} // namespace

QString windowStateFilePath(const QString &dirProgram)
{
    return dirProgram + QStringLiteral("/TessivaWindows.ini");
}

std::optional<WindowState> readWindowState(const QString &file, const QString &window)
{
    QSettings settings(file, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return std::nullopt;
    settings.beginGroup(window);
    const std::optional<int> width = sane(settings.value(QStringLiteral("width")).toString());
    const std::optional<int> height = sane(settings.value(QStringLiteral("height")).toString());
    if (!width || !height)
        return std::nullopt;
    WindowState state;
    state.size = QSize(*width, *height);
    // Grids are read in order until the first missing key, so a gap ends the list.
    for (qsizetype grid = 0;; ++grid) {
        const QVariant value = settings.value(widthsKey(grid));
        if (!value.isValid())
            break;
        QList<int> widths;
        for (const QString &text : value.toStringList()) {
            const std::optional<int> w = sane(text);
            // One bad width discards the whole state, sizes included, so the window opens as
            // designed.
            if (!w)
                return std::nullopt;
            widths.append(*w);
        }
        state.columnWidths.append(widths);
    }
    return state;
}

void writeWindowState(const QString &file, const QString &window, const WindowState &state)
{
    QSettings settings(file, QSettings::IniFormat);
    // Removing the group first drops column keys left over from a window that had more grids.
    settings.remove(window);
    settings.beginGroup(window);
    settings.setValue(QStringLiteral("width"), state.size.width());
    settings.setValue(QStringLiteral("height"), state.size.height());
    for (qsizetype grid = 0; grid < state.columnWidths.size(); ++grid) {
        QStringList widths;
        for (int w : state.columnWidths[grid])
            widths.append(QString::number(w));
        settings.setValue(widthsKey(grid), widths);
    }
    settings.endGroup();
    settings.sync();
}
