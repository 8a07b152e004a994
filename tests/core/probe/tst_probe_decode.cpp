/*
 * Checks how answerLines turns a probe answer and the row's ModbusRequest slot into text: one line
 * with the raw bits or registers as received, then one line per gateway position. slotAt builds
 * the slot from a start position, start bit, flags, options and factor. lines() passes each
 * lines_data row to answerLines and compares the whole list. A last test calls placedValues under
 * an Italian default locale to show that float text keeps a point as its decimal mark.
 */
#include "core/probe/probe_decode.h"

#include <QTest>

// Both types travel through QTest data columns and QFETCH, so they must be registered as
// metatypes.
Q_DECLARE_METATYPE(ModbusRequest)
Q_DECLARE_METATYPE(ProbeAnswer)

namespace {

ModbusRequest slotAt(int position, int startBit = 0, quint8 flags = 0, quint8 options = 0, float factor = 1.0f)
{
    ModbusRequest slot;
    slot.position = quint16(position);
    slot.bit = quint16(startBit);
    slot.flags = flags;
    slot.options = options;
    slot.factor = factor;
    return slot;
}

constexpr quint8 Float_Big = Flag_Float;
// The little-endian layout is the big-endian one plus Flag_Little_Endian; the rows below show that
// it swaps the two bytes of each register, so register 0xC841 decodes as 0x41C8 does under
// Float_Big.
constexpr quint8 Float_Little = Flag_Float | Flag_Little_Endian;

} // namespace

class TestProbeDecode : public QObject {
    Q_OBJECT

private slots:
    // The raw answer first, then each value where the gateway stores it.
    void lines_data()
    {
        QTest::addColumn<ModbusRequest>("slot");
        QTest::addColumn<ProbeAnswer>("answer");
        // In the boundary row, points 0..7 packed from bit 0 give the raw byte 0x8D. Points 0..4
        // (1,0,1,1,0), moved to start bit 3, set bits 3, 5 and 6 of position 4, giving 0x68.
        QTest::addColumn<QStringList>("lines");

        // Points 0..4 fill bits 3..7 of byte 4, points 5..9 bits 0..4 of byte 5.
        QTest::newRow("bits across a byte boundary")
            << slotAt(4, 3) << ProbeAnswer::ofBits({true, false, true, true, false, false, false, true, true, true})
            << QStringList{"Bits: 0x8D 0x03", "Position 4: 0x68 (bits 3..7)", "Position 5: 0x1C (bits 0..4)"};
        // A single point names one bit, not a range: a true point at start bit 5 of position 10
        // gives 0x20.
        QTest::newRow("one bit") << slotAt(10, 5) << ProbeAnswer::ofBits({true})
                                 << QStringList{"Bits: 0x01", "Position 10: 0x20 (bit 5)"};
        QTest::newRow("a whole byte")
            << slotAt(0) << ProbeAnswer::ofBits({true, false, true, false, true, false, true, false})
            << QStringList{"Bits: 0x55", "Position 0: 0x55 (bits 0..7)"};
        // The first point alone takes bit 7 of position 1437, so the other eight fill all of
        // position 1438; only its last point is true, hence 0x80 in both.
        QTest::newRow("start bit 7, nine bits")
            << slotAt(1437, 7) << ProbeAnswer::ofBits({true, false, false, false, false, false, false, false, true})
            << QStringList{"Bits: 0x01 0x01", "Position 1437: 0x80 (bit 7)", "Position 1438: 0x80 (bits 0..7)"};

        // Without Flag_Float each register is printed as a decimal and its hex, and the position
        // steps by 2 per register: 20, 22, 24.
        QTest::newRow("unsigned registers")
            << slotAt(20) << ProbeAnswer::ofRegisters({0x0000, 0x7FFF, 0xFFFE})
            << QStringList{"Registers: 0x0000 0x7FFF 0xFFFE", "Position 20: 0 (0x0000)", "Position 22: 32767 (0x7FFF)",
                           "Position 24: 65534 (0xFFFE)"};
        // Flag_Signed reads each register as two's complement, so 0xFFFE is -2 and 0x8000 is
        // -32768.
        QTest::newRow("signed registers")
            << slotAt(0, 0, Flag_Signed) << ProbeAnswer::ofRegisters({0xFFFE, 0x8000, 0x0005})
            << QStringList{"Registers: 0xFFFE 0x8000 0x0005", "Position 0: -2 (0xFFFE)", "Position 2: -32768 (0x8000)",
                           "Position 4: 5 (0x0005)"};
        // Without Flag_Float the factor is not applied: 0x0019 stays 25, not 250.
        QTest::newRow("factor only with float conversion")
            << slotAt(0, 0, 0, 0, 10.0f) << ProbeAnswer::ofRegisters({0x0019})
            << QStringList{"Registers: 0x0019", "Position 0: 25 (0x0019)"};

        // 25.0f is 0x41C80000: each layout gives 25 only when read its own way.
        QTest::newRow("float big endian") << slotAt(8, 0, Float_Big) << ProbeAnswer::ofRegisters({0x41C8, 0x0000})
                                          << QStringList{"Registers: 0x41C8 0x0000", "Position 8: 25"};
        QTest::newRow("float little endian") << slotAt(8, 0, Float_Little) << ProbeAnswer::ofRegisters({0xC841, 0x0000})
                                             << QStringList{"Registers: 0xC841 0x0000", "Position 8: 25"};
        // Option_Swap_Words reverses the two registers of the pair before reading, so the 0x41C8
        // half comes second.
        QTest::newRow("float big endian, words swapped")
            << slotAt(8, 0, Float_Big, Option_Swap_Words) << ProbeAnswer::ofRegisters({0x0000, 0x41C8})
            << QStringList{"Registers: 0x0000 0x41C8", "Position 8: 25"};
        QTest::newRow("float little endian, words swapped")
            << slotAt(8, 0, Float_Little, Option_Swap_Words) << ProbeAnswer::ofRegisters({0x0000, 0xC841})
            << QStringList{"Registers: 0x0000 0xC841", "Position 8: 25"};
        // 0.1f is 0x3DCCCCCD: both registers of a little-endian pair count.
        QTest::newRow("float little endian, both registers") << slotAt(0, 0, Float_Little)
                                                             << ProbeAnswer::ofRegisters({0xCC3D, 0xCDCC})
                                                             << QStringList{"Registers: 0xCC3D 0xCDCC", "Position 0: 0.1"};
        QTest::newRow("float shortest text") << slotAt(0, 0, Float_Big) << ProbeAnswer::ofRegisters({0x3DCC, 0xCCCD})
                                             << QStringList{"Registers: 0x3DCC 0xCCCD", "Position 0: 0.1"};
        // Each float takes two registers, so positions step by 4, and the factor multiplies the
        // float: -25 × 0.5 = -12.5 and 25 × 0.5 = 12.5.
        QTest::newRow("float times factor")
            << slotAt(0, 0, Float_Big, 0, 0.5f) << ProbeAnswer::ofRegisters({0xC1C8, 0x0000, 0x41C8, 0x0000})
            << QStringList{"Registers: 0xC1C8 0x0000 0x41C8 0x0000", "Position 0: -12.5", "Position 4: 12.5"};
        // Five registers make two floats and a leftover. 0x41C8 0x0000 (25) and 0x3F80 0x0000 (1)
        // are each doubled. 0xFFFF at position 108 is read as a plain signed register with no
        // factor, giving -1.
        QTest::newRow("odd register left over is plain")
            << slotAt(100, 0, Float_Big | Flag_Signed, 0, 2.0f)
            << ProbeAnswer::ofRegisters({0x41C8, 0x0000, 0x3F80, 0x0000, 0xFFFF})
            << QStringList{"Registers: 0x41C8 0x0000 0x3F80 0x0000 0xFFFF", "Position 100: 50", "Position 104: 2",
                           "Position 108: -1 (0xFFFF)"};

        // An exception carries no values, so not even the raw line is printed.
        QTest::newRow("no answer, no lines")
            << slotAt(0) << ProbeAnswer::exception(2) << QStringList{};
    }

    void lines()
    {
        QFETCH(ModbusRequest, slot);
        QFETCH(ProbeAnswer, answer);
        QFETCH(QStringList, lines);
        QCOMPARE(answerLines(slot, answer), lines);
    }

    // The texts do not follow the user's decimal mark: a comma locale still
    // reads "12.5".
    void floatTextIgnoresLocale()
    {
        // The default locale is put back before the comparison, because a failing QCOMPARE returns
        // at once and would leave the Italian locale in place for the tests that follow.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        const QList<PlacedValue> values =
            placedValues(slotAt(0, 0, Float_Big, 0, 0.5f), ProbeAnswer::ofRegisters({0x41C8, 0x0000}));
        QLocale::setDefault(before);
        // 25 × 0.5 is placed at position 0 as a literal; locale-aware Italian formatting would
        // have written 12,5.
        QCOMPARE(values, (QList<PlacedValue>{{0, CatalogueMessage::literal("12.5")}}));
    }
};

QTEST_GUILESS_MAIN(TestProbeDecode)
#include "tst_probe_decode.moc"
