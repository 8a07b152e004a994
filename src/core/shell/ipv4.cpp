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

std::optional<Ipv4Octets> parseIpv4(QStringView text, Ipv4Rule rule)
{
    Ipv4Octets octets;
    for (std::size_t i = 0; i < 4; ++i) {
        QStringView part = text;
        if (i < 3) {
            const qsizetype dot = text.indexOf(u'.');
            if (dot < 0)
                return std::nullopt;
            part = text.left(dot);
            text = text.mid(dot + 1);
        }
        if (rule.blanksAroundOctets)
            part = part.trimmed();
        const std::optional<int> value = parseInteger(part);
        if (!value || (rule.octetRangeChecked && (*value < 0 || *value > 255)))
            return std::nullopt;
        octets.texts[i] = part.toString();
        octets.values[i] = quint8(*value);
    }
    return octets;
}
