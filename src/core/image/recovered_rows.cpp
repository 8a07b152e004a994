/*
 * Turns decoded request and object slots into lists of cell texts ordered by their grid's columns.
 * requestCells() looks up the request type from the function code and whether the grid is the
 * write grid. It fills the fixed columns through request_column and the grid-dependent ones
 * through requestColumns(). objectCells() fills the object_column positions. 32-bit fields go
 * through integerText(), and flag and option bits become "Y" or "N".
 */
#include "core/image/recovered_rows.h"

#include "core/access/column_schema.h"
#include "core/access/object_types.h"
#include "core/access/request_types.h"
#include "core/shell/decimal.h"
#include "core/shell/ipv4.h"


namespace {

QString yesNo(bool yes)
{
    return yes ? QStringLiteral("Y") : QStringLiteral("N");
}

} // namespace

QString integerText(quint32 value)
{
    // The cast reinterprets the bits; for example 0xFFFFFFFF gives "-1" and 0x80000000 gives
    // "-2147483648".
    return QString::number(qint32(value));
}

QStringList requestCells(const DecodedRequest &d)
{
    const ModbusRequest &q = d.request;
    const GridSchema &schema = gridSchema(d.grid);
    const RequestColumns &more = requestColumns(d.grid);
    // A function code with no matching type gives null: the Type cell stays empty, and Start Bit
    // is treated as that of a register request.
    const RequestType *type = requestTypeOfFunction(q.functionCode, d.grid == GridId::ModbusWrite);
    const bool floatConv = q.flags & Flag_Float;

    // Columns not filled below, such as Mnemonic, stay empty strings.
    QStringList cells(schema.columnCount());
    namespace col = request_column;
    cells[col::Ip] = dottedIpv4(q.ipAddress);
    cells[col::Port] = QString::number(q.port);
    cells[col::SlaveId] = QString::number(q.slaveId);
    cells[col::Type] = type ? QLatin1StringView(type->item) : QString();
    cells[col::Address] = QString::number(q.address);
    cells[col::NPoint] = QString::number(q.points);
    cells[col::PollTime] = integerText(q.pollTime);
    cells[more.maxError] = integerText(q.maxError);
    cells[more.position] = QString::number(q.position);
    // Register requests may leave Start Bit empty; the builder reads it as 0.
    cells[more.startBit] = q.bit == 0 && !(type && type->bits) ? QString() : QString::number(q.bit);
    cells[more.floatConv] = yesNo(floatConv);
    // "Big" only when Float Conv is set and the little-endian flag is clear; without Float Conv it
    // is always "Little".
    cells[more.endian] = !floatConv || (q.flags & Flag_Little_Endian) ? QStringLiteral("Little") : QStringLiteral("Big");
    // Without Float Conv, the factor is shown as "1" whatever the slot holds.
    cells[more.factor] = floatConv ? shortestDecimal(q.factor) : QStringLiteral("1");
    cells[more.signedValue] = yesNo(q.flags & Flag_Signed);
    cells[more.swapWords] = yesNo(q.options & Option_Swap_Words);
    // On Change and Force F16 columns exist only in the write grid.
    if (d.grid == GridId::ModbusWrite) {
        cells[more.onChange] = yesNo(q.options & Option_Send_On_Change);
        // One point sent with the multiple-write function: only Force F16 does that.
        cells[more.forceF16] = yesNo(type && q.points == 1 && q.functionCode == type->multipleWrite);
    }
    return cells;
}

QStringList objectCells(const BacnetObject &o)
{
    QStringList cells(object_column::Count);
    // Types outside 1..Object_Type_Count have no entry to name, so their Data Type stays empty.
    const bool known = o.type >= 1 && o.type <= Object_Type_Count;
    cells[object_column::DataType] = known ? QLatin1StringView(objectTypeOf(o.type).item) : QString();
    cells[object_column::EngUnit] = QString::number(o.engUnit);
    cells[object_column::Position] = integerText(o.position);
    // Only binary objects use Start Bit; the builder reads an empty one as 0.
    cells[object_column::StartBit] = o.bit == 0 && !isBinaryObjectType(o.type) ? QString() : QString::number(o.bit);
    cells[object_column::Length] = QString::number(o.length);
    cells[object_column::Mnemonic] = o.name;
    return cells;
}
