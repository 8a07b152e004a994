/*
 * Builds random but repeatable configurations for the tests: a Draw seeded once supplies every
 * value, and generateProject asks it for the communication settings, then the object rows, then
 * the request rows. The same seed gives the same project only while the order and number of draws
 * stay the same, so adding or moving one draw changes every later value for all seeds.
 * writeGeneratedProject turns the result into the three project files.
 */
#include "project_generator.h"

#include "core/access/column_schema.h"
#include "core/access/object_types.h"
#include "core/access/request_types.h"
#include "core/communication/par_gen_file.h"
#include "core/shell/project_files.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <functional>

namespace testsupport {

namespace {

// Seeded random draws with inclusive bounds, shared by every builder below in a fixed order.
class Draw {
public:
    explicit Draw(quint32 seed) : m_random(seed) {}

    // bounded() excludes its limit, hence the +1: upTo(5) calls bounded(6) and gives 0 to 5.
    int upTo(int high) { return int(m_random.bounded(quint32(high) + 1)); }  // 0..high
    int between(int low, int high) { return low + upTo(high - low); }
    // True one time in inN: chance(4) is upTo(3) == 0, one value out of four.
    bool chance(int inN) { return upTo(inN - 1) == 0; }
    QString number(int low, int high) { return QString::number(between(low, high)); }
    template <typename T>
    const T &pick(const QList<T> &items) { return items[upTo(int(items.size()) - 1)]; }

    // Letter case as a hand-edited file may have it: the builder compares any.
    QString anyCase(const QString &item)
    {
        // how runs 0 to 5: 0 gives upper case, 1 gives lower case, and 2 to 5 keep the text, so
        // four draws in six leave it unchanged.
        const int how = upTo(5);
        return how == 0 ? item.toUpper() : how == 1 ? item.toLower() : item;
    }

    // "N" is listed twice, so it comes up two times in five; "" is the empty tick.
    QString tick() { return pick(QStringList{"Y", "N", "y", "", "N"}); }

    // Printable text with XML's special characters, Latin-1 letters and
    // characters beyond Latin-1 (whose low byte is never 0).
    QString name(int maxLength)
    {
        static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -_.&<>\"'/#é°µÄ\u03A9\u20AC");
        QString text;
        // The length is drawn from 0, so a name may be empty.
        const int n = upTo(maxLength);
        for (int i = 0; i < n; ++i)
            text += alphabet[upTo(int(alphabet.size()) - 1)];
        return text;
    }

private:
    QRandomGenerator m_random;
};

ParGen::Octets octets(Draw &d)
{
    // Four decimal strings from 0 to 255, drawn in order.
    return {d.number(0, 255), d.number(0, 255), d.number(0, 255), d.number(0, 255)};
}

ParGen settings(Draw &d)
{
    ParGen p;
    // upTo(1) gives 0 or 1.
    p.bacnetType = d.upTo(1);
    p.ip = octets(d);
    p.mask = octets(d);
    p.gateway = octets(d);
    p.gatewayEnabled = d.chance(2);
    p.port = d.number(0, 65535);
    p.deviceName = d.name(32);
    p.deviceInstance = d.number(0, 4194303);
    // One draw sets both description limits together, true one time in three; generateProject
    // reads it to size the object tables.
    p.ipDescLimit = p.mstpDescLimit = d.chance(3);
    p.enableBbmd = d.chance(2);
    p.serBaudrate = d.upTo(5);
    p.serParity = d.upTo(2);
    p.serMac = d.number(0, 127);
    p.serDeviceName = d.name(31);
    p.serMaxMaster = d.number(1, 127);
    p.serMaxInfoFrames = d.number(1, 100);
    p.serDeviceInstance = d.number(0, 4194303);
    p.serNetwork = d.number(1, 65534);
    p.modbusIp = octets(d);
    p.modbusMask = octets(d);
    p.modbusGateway = octets(d);
    p.modbusGatewayEnabled = d.chance(2);
    p.modbusPort = d.number(0, 65535);
    p.modbusTimeout = d.number(0, 100000);
    p.modbusCyclic = d.number(0, 10000);
    return p;
}

QStringList objectRow(Draw &d, bool write)
{
    QStringList cells(object_column::Count);
    // One row in 25 has only the unknown Data Type "Foo" and every other cell empty.
    if (d.chance(25)) {
        cells[object_column::DataType] = QStringLiteral("Foo");  // left out by the builder
        return cells;
    }
    // Write rows draw from the write type list and read rows from the read list.
    const QStringList &items = write ? writeObjectTypeItems() : readObjectTypeItems();
    const QString type = d.pick(items);
    const bool binary = isBinaryObject(type);
    cells[object_column::DataType] = d.anyCase(type);
    cells[object_column::EngUnit] = d.number(0, 65535);
    cells[object_column::Position] = d.number(0, Data_Area_Size - 1);
    // Binary types always get a start bit from 0 to 7; other types get one only one time in four
    // and are otherwise empty.
    cells[object_column::StartBit] = binary || d.chance(4) ? d.number(0, 7) : QString();
    // Binary rows hold an empty or "1" length; other types get 1 to 8.
    cells[object_column::Length] = binary ? d.pick(QStringList{"", "1"}) : d.number(1, 8);
    cells[object_column::Mnemonic] = d.name(40);
    return cells;
}

QStringList requestRow(Draw &d, GridId grid)
{
    const GridSchema &schema = gridSchema(grid);
    const RequestColumns &more = requestColumns(grid);
    namespace col = request_column;
    QStringList cells(schema.columnCount());
    cells[col::Ip] = QStringLiteral("%1.%2.%3.%4").arg(d.number(0, 255), d.number(0, 255), d.number(0, 255), d.number(0, 255));
    cells[col::Port] = d.number(0, 65535);
    cells[col::SlaveId] = d.number(0, 255);
    // Now and then a Type the grid does not offer: the device gets function 0.
    const QString type = d.chance(20) ? QStringLiteral("Input Register") : d.pick(requestTypeItems(grid));
    // Null when the drawn type is not one the grid offers, as with the "Input Register" case
    // above.
    const RequestType *known = requestTypeNamed(grid, type);
    // On the write grid the Type cell shows "Input Status" one time in 30, while known, the point
    // count and the start bit still follow the type drawn before.
    cells[col::Type] = d.anyCase(grid == GridId::ModbusWrite && d.chance(30) ? QStringLiteral("Input Status") : type);
    cells[col::Address] = d.number(0, 65535);
    // One row in three has exactly one point; otherwise the count runs up to the grid's limit for
    // the known type.
    cells[col::NPoint] = d.chance(3) ? QStringLiteral("1") : d.number(1, pointLimit(grid, known));
    // Write requests may have a poll time of 0; read requests start at 1.
    cells[col::PollTime] = d.number(grid == GridId::ModbusWrite ? 0 : 1, 100000000);
    cells[more.maxError] = d.number(0, 100000000);
    cells[more.position] = d.number(0, Data_Area_Size - 1);
    // Types with bits get a start bit; the others mostly get an empty cell, with a stray "3" one
    // time in three.
    cells[more.startBit] = known && known->bits ? d.number(0, 7) : d.pick(QStringList{"", "", "3"});
    cells[more.floatConv] = d.tick();
    cells[more.endian] = d.pick(QStringList{"Little", "Big", "little", ""});
    // Factors come as comma and point decimals, an exponent, a negative value and a text that is
    // not a number.
    cells[more.factor] = d.pick(QStringList{"1", "0,1", "0.5", "12,5", "1e3", "-2.25", "0,00390625", "abc"});
    cells[more.signedValue] = d.tick();
    cells[more.swapWords] = d.tick();
    if (grid == GridId::ModbusWrite) {
        cells[more.onChange] = d.tick();
        cells[more.forceF16] = d.tick();
    }
    cells[more.mnemonic] = d.name(20);
    return cells;
}

// Overwrites rows 0 to rows-1 with fresh draws and leaves the blank rows after them as they were.
void fill(CellTable &grid, int rows, const std::function<QStringList()> &row)
{
    for (int r = 0; r < rows; ++r)
        grid.rows[std::size_t(r)] = row();
}

} // namespace

GeneratedProject generateProject(quint32 seed)
{
    Draw d(seed);
    GeneratedProject p;
    p.parGen = settings(d);
    const bool longNames = p.parGen.ipDescLimit;
    // Now and then a full-size project; mostly a small one.
    const bool large = d.chance(6);
    // The object table holds 1000 rows when long names are on and 2000 otherwise.
    const int objectRoom = longNames ? 1000 : 2000;
    // A large project with long names gets between(500, 980) read objects; a small one gets 0 to
    // 30.
    const int readObjects = large ? d.between(objectRoom / 2, objectRoom - 20) : d.upTo(30);
    const int writeObjects = large ? d.upTo(20) : d.upTo(20);
    p.objects = blankObjectTables(longNames);
    fill(p.objects.read(), readObjects, [&] { return objectRow(d, false); });
    fill(p.objects.write(), writeObjects, [&] { return objectRow(d, true); });

    const int readRequests = large ? d.between(500, 1000) : d.upTo(25);
    // Write requests are drawn up to Max_Requests minus the reads, so the two grids together never
    // pass Max_Requests.
    const int writeRequests = large ? d.upTo(Max_Requests - readRequests) : d.upTo(15);
    p.requests = blankRequestTables();
    fill(p.requests.read(), readRequests, [&] { return requestRow(d, GridId::ModbusRead); });
    fill(p.requests.write(), writeRequests, [&] { return requestRow(d, GridId::ModbusWrite); });
    return p;
}

void writeGeneratedProject(const QString &dir, const GeneratedProject &project)
{
    // Makes the folder and any missing parents; a failure here shows up as the qFatal below.
    QDir().mkpath(dir);
    const QDir d(dir);
    const auto write = [&d](const char *name, const QByteArray &bytes) {
        QFile file(d.filePath(QLatin1StringView(name)));
        // A short write counts as a failure, and qFatal ends the whole test run.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", name);
    };
    write(project_files::communication, serializeParGen(project.parGen));
    write(project_files::objects, serializeAccessTables(project.objects));
    write(project_files::requests, serializeAccessTables(project.requests));
}

} // namespace testsupport
