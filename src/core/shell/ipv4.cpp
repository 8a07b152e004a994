/*
 * Splits a dotted address into four octets in one loop, readOctets. parseIpv4 drives it with a
 * callback that keeps each text and value, and isIpv4 with one that keeps nothing. The number form
 * packs the first octet into the top byte, and the dotted form is printed from that number.
 */
#include "core/shell/ipv4.h"

#include "core/shell/integer_parse.h"

QString Ipv4Octets::dotted() const
{
    return dottedIpv4(toNumber());
}

QString dottedIpv4(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

quint32 Ipv4Octets::toNumber() const
{
    return quint32(values[0]) << 24 | quint32(values[1]) << 16 | quint32(values[2]) << 8 | values[3];
}

namespace {

// Hands each octet (index, text, value) to `keep`; false when the text is
// no address.
template <typename Keep>
bool readOctets(QStringView text, Ipv4Rule rule, Keep keep)
{
    for (std::size_t i = 0; i < 4; ++i) {
        QStringView part = text;
        if (i < 3) {
            // Only the first three octets are cut at a point; the fourth takes the rest, points
            // and all, which parseInteger then refuses.
            const qsizetype dot = text.indexOf(u'.');
            if (dot < 0)
                return false;
            part = text.left(dot);
            text = text.mid(dot + 1);
        }
        if (rule.blanksAroundOctets)
            part = part.trimmed();
        const std::optional<int> value = parseInteger(part);
        if (!value || (rule.octetRangeChecked && (*value < 0 || *value > 255)))
            return false;
        // Without the range check the cast keeps the low byte: 300 becomes 44 and -1 becomes 255.
        keep(i, part, quint8(*value));
    }
    return true;
}

} // namespace

std::optional<Ipv4Octets> parseIpv4(QStringView text, Ipv4Rule rule)
{
    Ipv4Octets octets;
    const bool read = readOctets(text, rule, [&octets](std::size_t i, QStringView part, quint8 value) {
        octets.texts[i] = part.toString();
        octets.values[i] = value;
    });
    return read ? std::optional<Ipv4Octets>(octets) : std::nullopt;
}

bool isIpv4(QStringView text, Ipv4Rule rule)
{
    return readOctets(text, rule, [](std::size_t, QStringView, quint8) {});
}
