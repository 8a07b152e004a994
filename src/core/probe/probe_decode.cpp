#include "core/probe/probe_decode.h"

#include "core/shell/decimal.h"

#include <bit>
#include <utility>

namespace {

// Catalogue entries of the answer's lines.
constexpr int Bits_Line = 1356;       // "Bits: %1"
constexpr int Registers_Line = 1357;  // "Registers: %1"
constexpr int Position_Line = 1358;   // "Position %1: %2"
constexpr int One_Bit = 1359;         // "bit %1"
constexpr int Some_Bits = 1360;       // "bits %1..%2"

QString hex(uint value, int digits)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

// --- The configurator's reading of the request flags -----------------------
//
// The device image only records which flags a request has (float
// conversion, little endian, signed, swap words, the factor); what the
// firmware makes of them is not documented to us. This is our reading, kept
// here alone so that a word from the firmware changes one place:
//
// - bit requests (functions 1, 2): point k lands in the byte
//   Position + (StartBit + k) div 8, at bit (StartBit + k) mod 8, the byte
//   span rule of the request table;
// - registers without float conversion: register i is the 16-bit value at
//   Position + 2i, unsigned, or two's complement when Signed;
// - float conversion: registers in pairs, each pair one IEEE 754 single.
//   Endian "Big" takes the four bytes as on the wire (AB CD), "Little" each
//   register's bytes reversed (BA DC); Swap W exchanges the two registers
//   first. The value times the Mul. Factor is the single at Position + 4j.
//   A register left over after the pairs is read as a plain register.
struct GatewayReading {
    int position = 0;
    int startBit = 0;
    bool floatConversion = false;
    bool littleEndian = false;
    bool swapWords = false;
    bool signedValue = false;
    float factor = 1.0f;
};

GatewayReading readingOf(const ModbusRequest &slot)
{
    return GatewayReading{slot.position,
                          slot.bit,
                          (slot.flags & Flag_Float) != 0,
                          (slot.flags & Flag_Little_Endian) != 0,
                          (slot.options & Option_Swap_Words) != 0,
                          (slot.flags & Flag_Signed) != 0,
                          slot.factor};
}

float pairValue(quint16 first, quint16 second, const GatewayReading &reading)
{
    if (reading.swapWords)
        std::swap(first, second);
    if (reading.littleEndian) {
        first = quint16(first << 8 | first >> 8);
        second = quint16(second << 8 | second >> 8);
    }
    return std::bit_cast<float>(quint32(first) << 16 | second) * reading.factor;
}

CatalogueMessage registerText(quint16 value, const GatewayReading &reading)
{
    const QString number = reading.signedValue ? QString::number(qint16(value)) : QString::number(value);
    return CatalogueMessage::literal(QStringLiteral("%1 (%2)").arg(number, hex(value, 4)));
}

QList<PlacedValue> placedBits(const QList<bool> &bits, const GatewayReading &reading)
{
    QList<PlacedValue> values;
    const int first = reading.startBit;
    const int last = reading.startBit + int(bits.size()) - 1;
    for (int byte = first / 8; byte <= last / 8; ++byte) {
        const int low = std::max(first, byte * 8) - byte * 8;
        const int high = std::min(last, byte * 8 + 7) - byte * 8;
        uint value = 0;
        for (int b = low; b <= high; ++b) {
            if (bits[byte * 8 + b - first])
                value |= 1u << b;
        }
        const CatalogueMessage which = low == high
                                           ? CatalogueMessage::filled(One_Bit, QStringList{QString::number(low)})
                                           : CatalogueMessage::filled(Some_Bits, QStringList{QString::number(low), QString::number(high)});
        values.append({reading.position + byte,
                       CatalogueMessage::literal(hex(value, 2) + QStringLiteral(" (")).append(which).append(QStringLiteral(")"))});
    }
    return values;
}

QList<PlacedValue> placedRegisters(const QList<quint16> &registers, const GatewayReading &reading)
{
    QList<PlacedValue> values;
    qsizetype i = 0;
    if (reading.floatConversion) {
        for (; i + 1 < registers.size(); i += 2)
            values.append({reading.position + int(2 * i),
                           CatalogueMessage::literal(shortestDecimal(pairValue(registers[i], registers[i + 1], reading)))});
    }
    for (; i < registers.size(); ++i)
        values.append({reading.position + int(2 * i), registerText(registers[i], reading)});
    return values;
}

} // namespace

QList<PlacedValue> placedValues(const ModbusRequest &slot, const ProbeAnswer &answer)
{
    if (!answer.answered())
        return {};
    const GatewayReading reading = readingOf(slot);
    return answer.bits.isEmpty() ? placedRegisters(answer.registers, reading) : placedBits(answer.bits, reading);
}

CatalogueMessage rawAnswerText(const ProbeAnswer &answer)
{
    if (!answer.answered())
        return {};
    QStringList words;
    if (!answer.bits.isEmpty()) {
        for (qsizetype first = 0; first < answer.bits.size(); first += 8) {
            uint byte = 0;
            for (qsizetype b = 0; b < 8 && first + b < answer.bits.size(); ++b)
                byte |= uint(answer.bits[first + b]) << b;
            words.append(hex(byte, 2));
        }
        return CatalogueMessage::filled(Bits_Line, QStringList{words.join(u' ')});
    }
    for (quint16 value : answer.registers)
        words.append(hex(value, 4));
    return CatalogueMessage::filled(Registers_Line, QStringList{words.join(u' ')});
}

QStringList answerLines(const ModbusRequest &slot, const ProbeAnswer &answer, const TextCatalogue &catalogue)
{
    if (!answer.answered())
        return {};
    QStringList lines{rawAnswerText(answer).text(catalogue)};
    for (const PlacedValue &value : placedValues(slot, answer)) {
        lines.append(CatalogueMessage::filled(Position_Line,
                                              {CatalogueMessage::number(value.position), value.text})
                         .text(catalogue));
    }
    return lines;
}
