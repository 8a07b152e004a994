#include "core/image/project_diff.h"

#include "core/communication/par_gen_file.h"
#include "core/communication/par_gen_record.h"
#include "core/shell/project_files.h"
#include "core/shell/xml_file.h"

#include <QDir>
#include <QHash>

#include <map>

namespace {

constexpr int Row_Of = 1570;       // "%1 row %2"
constexpr int Row_Before = 1763;   // "%1 (row %2 before)"

using Msg = CatalogueMessage;

// Above this many cells the rows between the common start and end are
// paired by place alone; far beyond two full grids.
constexpr qint64 Max_Alignment_Cells = qint64(4) * 1000 * 1000;

Msg quoted(const QString &text)
{
    return Msg::literal(u'"' + text + u'"');
}

Msg rowPlace(GridId grid, int row)
{
    return Msg::filled(Row_Of, {Msg::entry(gridSchema(grid).titleEntry), Msg::number(row)});
}

// The element texts of settings as ParGen.xml holds them.
ParGenRecord recordOf(const ParGen &settings)
{
    const Result<XmlDocument> doc = loadXmlBytes(serializeParGen(settings), QLatin1StringView(project_files::communication));
    return ParGenRecord::fromRoot(rootElement(**doc));
}

// Which row of one table went where in the other (-1: none).
struct Alignment {
    QList<int> afterOf;       // by before row
    QList<int> beforeOf;      // by after row
    QList<bool> byMnemonic;   // by before row: matched by its Mnemonic across a move
};

void match(Alignment &al, int before, int after, bool byMnemonic = false)
{
    al.afterOf[before] = after;
    al.beforeOf[after] = before;
    al.byMnemonic[before] = byMnemonic;
}

using Rows = QList<QStringList>;

// Unchanged rows first (the common start and end, then the longest run of
// equal rows in between), then rows that moved, by a Mnemonic found once on
// each side, then the rest by place between the unchanged rows.
Alignment alignRows(const Rows &a, const Rows &b, int mnemonic)
{
    const int n = int(a.size());
    const int m = int(b.size());
    Alignment al{QList<int>(n, -1), QList<int>(m, -1), QList<bool>(n, false)};

    int start = 0;
    while (start < n && start < m && a[start] == b[start]) {
        match(al, start, start);
        ++start;
    }
    int end = 0;
    while (end < n - start && end < m - start && a[n - 1 - end] == b[m - 1 - end]) {
        match(al, n - 1 - end, m - 1 - end);
        ++end;
    }
    const qsizetype rows = n - start - end;
    const qsizetype cols = m - start - end;
    if (rows > 0 && cols > 0 && (rows + 1) * (cols + 1) <= Max_Alignment_Cells) {
        QList<size_t> ha(rows), hb(cols);
        for (qsizetype i = 0; i < rows; ++i)
            ha[i] = qHash(a[start + i]);
        for (qsizetype j = 0; j < cols; ++j)
            hb[j] = qHash(b[start + j]);
        const auto equal = [&](qsizetype i, qsizetype j) { return ha[i] == hb[j] && a[start + i] == b[start + j]; };
        // lcs[i * width + j]: equal rows in common from row i and row j on.
        const qsizetype width = cols + 1;
        QList<quint16> lcs((rows + 1) * width, 0);
        for (qsizetype i = rows - 1; i >= 0; --i) {
            for (qsizetype j = cols - 1; j >= 0; --j) {
                const qsizetype at = i * width + j;
                lcs[at] = equal(i, j) ? quint16(lcs[at + width + 1] + 1) : std::max(lcs[at + width], lcs[at + 1]);
            }
        }
        qsizetype i = 0, j = 0;
        while (i < rows && j < cols) {
            const qsizetype at = i * width + j;
            if (equal(i, j))
                match(al, int(start + i++), int(start + j++));
            else if (lcs[at + width] >= lcs[at + 1])
                ++i;
            else
                ++j;
        }
    }

    // Moved rows: a Mnemonic that names one unmatched row on each side.
    std::map<QString, std::pair<QList<int>, QList<int>>> byName;
    for (int i = 0; i < n; ++i) {
        if (al.afterOf[i] < 0 && !a[i][mnemonic].isEmpty())
            byName[a[i][mnemonic]].first.append(i);
    }
    for (int j = 0; j < m; ++j) {
        if (al.beforeOf[j] < 0 && !b[j][mnemonic].isEmpty())
            byName[b[j][mnemonic]].second.append(j);
    }
    for (const auto &[name, sides] : byName) {
        if (sides.first.size() == 1 && sides.second.size() == 1)
            match(al, sides.first.front(), sides.second.front(), true);
    }

    // The rest by place, between the rows matched so far in both orders.
    int i = 0, j = 0;
    while (i < n && j < m) {
        const bool keptA = al.afterOf[i] >= 0;
        const bool keptB = al.beforeOf[j] >= 0;
        const bool movedA = keptA && al.byMnemonic[i];
        const bool movedB = keptB && al.byMnemonic[al.beforeOf[j]];
        if (!keptA && !keptB) {
            match(al, i++, j++);
        } else if (keptA && keptB && !movedA && !movedB) {
            ++i;  // an unchanged row on both sides
            ++j;
        } else if (movedA || !keptA) {
            ++i;  // moved away, or removed before the next unchanged row
        } else {
            ++j;  // moved here, or added before it
        }
    }
    return al;
}

Rows usedRows(const CellTable &grid, const GridSchema &schema)
{
    return Rows(grid.rows.begin(), grid.rows.begin() + tableEnd(grid, schema));
}

struct Ordered {
    int afterRow;  // where in the second table it shows
    int rank;      // a removed row before the row that took its place
    Difference difference;
};

void diffGrid(GridId grid, const Rows &a, const Rows &b, Differences &out)
{
    const GridSchema &schema = gridSchema(grid);
    const int mnemonic = schema.columnOf("Mnemonic");
    const Alignment al = alignRows(a, b, mnemonic);
    const int m = int(b.size());
    const auto jumpTo = [&](int afterRow) -> std::optional<TableRow> {
        if (m == 0)
            return std::nullopt;
        return TableRow{grid, GridRow{std::min(afterRow, m - 1) + 1}};
    };

    std::vector<Ordered> found;
    for (int j = 0; j < m; ++j) {
        const int i = al.beforeOf[j];
        if (i < 0) {
            found.push_back({j, 1, {Difference::Kind::Added, rowPlace(grid, j + 1), {}, {}, {}, jumpTo(j)}});
            continue;
        }
        const QStringList &was = a[i];
        const QStringList &is = b[j];
        if (was == is) {
            if (al.byMnemonic[i] && i != j)
                found.push_back({j, 1, {Difference::Kind::Moved, rowPlace(grid, i + 1), {}, {}, Msg::number(j + 1), jumpTo(j)}});
            continue;
        }
        const Msg place = i == j ? rowPlace(grid, j + 1) : Msg::filled(Row_Before, {rowPlace(grid, j + 1), Msg::number(i + 1)});
        for (int c = 0; c < schema.columnCount(); ++c) {
            if (was[c] != is[c]) {
                found.push_back({j, 1, {Difference::Kind::Changed, place, Msg::entry(schema.columns[std::size_t(c)].headerEntry),
                                        quoted(was[c]), quoted(is[c]), jumpTo(j)}});
            }
        }
    }
    // A removed row shows before the first row after it that stayed.
    for (int i = 0; i < int(a.size()); ++i) {
        if (al.afterOf[i] >= 0)
            continue;
        int next = m;
        for (int k = i + 1; k < int(a.size()); ++k) {
            if (al.afterOf[k] >= 0) {
                next = al.afterOf[k];
                break;
            }
        }
        found.push_back({next, 0, {Difference::Kind::Removed, rowPlace(grid, i + 1), {}, {}, {}, jumpTo(next)}});
    }
    std::stable_sort(found.begin(), found.end(), [](const Ordered &x, const Ordered &y) {
        return std::pair(x.afterRow, x.rank) < std::pair(y.afterRow, y.rank);
    });
    for (Ordered &o : found)
        out.push_back(std::move(o.difference));
}

} // namespace

Differences diffSettings(const ParGen &before, const ParGen &after)
{
    Differences out;
    const ParGenRecord was = recordOf(before);
    const ParGenRecord is = recordOf(after);
    const Msg place = Msg::literal(QString::fromLatin1(project_files::communication));
    for (int e = 0; e < Par_Gen_Element_Count; ++e) {
        const auto element = ParGenElement(e);
        const QString from = was.text(element).value_or(QString());
        const QString to = is.text(element).value_or(QString());
        if (from != to)
            out.push_back({Difference::Kind::Changed, place, Msg::literal(QLatin1StringView(elementName(element))), quoted(from), quoted(to), {}});
    }
    return out;
}

Differences diffTables(const AccessTables &before, const AccessTables &after)
{
    Differences out;
    for (int g = 0; g < 2; ++g) {
        const GridSchema &schema = after.schema(g);
        diffGrid(schema.id, usedRows(before.grids[std::size_t(g)], before.schema(g)), usedRows(after.grids[std::size_t(g)], schema), out);
    }
    return out;
}

Result<Differences> diffProjects(const QString &beforeDir, const QString &afterDir)
{
    struct Project {
        ParGen settings;
        AccessTables requests;
        AccessTables objects;
    };
    const auto read = [](const QString &dir) -> Result<Project> {
        if (Result<void> missing = project_files::refuseMissingFolder(dir); !missing.ok())
            return missing.error();
        const QDir d(dir);
        const QString parGenPath = d.filePath(QLatin1StringView(project_files::communication));
        Result<ParGen> settings = readParGen(parGenPath);
        if (!settings)
            return settings.error();
        const TableLoad requests = loadRequestTables(d.filePath(QLatin1StringView(project_files::requests)));
        if (const Result<void> incomplete = requests.incompleteness(); !incomplete.ok())
            return incomplete.error();
        const TableLoad objects = loadObjectTables(d.filePath(QLatin1StringView(project_files::objects)), longObjectNamesOf(parGenPath));
        if (const Result<void> incomplete = objects.incompleteness(); !incomplete.ok())
            return incomplete.error();
        return Project{*settings, requests.tables, objects.tables};
    };
    const Result<Project> was = read(beforeDir);
    if (!was)
        return was.error();
    const Result<Project> is = read(afterDir);
    if (!is)
        return is.error();

    Differences out = diffSettings(was->settings, is->settings);
    for (const Differences &d : {diffTables(was->requests, is->requests), diffTables(was->objects, is->objects)})
        out.insert(out.end(), d.begin(), d.end());
    return out;
}
