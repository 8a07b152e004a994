#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The one reading of a dotted IPv4 address that the request table, the image
// builder and the update dialog share; each applies its own rule on top.
// The text is cut at its first three points into four octet texts; the last
// one is all that remains, so an address of five numbers has a last octet
// text that is no number.
struct Ipv4Octets {
    std::array<QString, 4> texts;  // the octet texts as they stood (trimmed where blanks are allowed)
    std::array<quint8, 4> values{};

    // The canonical dotted form of the values ("010" is written "10").
    QString dotted() const;
    // First octet in the most significant byte.
    quint32 toNumber() const;
};

struct Ipv4Rule {
    bool blanksAroundOctets = false;  // " 10" is an octet
    bool octetRangeChecked = true;    // 0..255; otherwise a wider value keeps its low byte
};

std::optional<Ipv4Octets> parseIpv4(QStringView text, Ipv4Rule rule);
// Whether parseIpv4 would read the text, without keeping the octets.
bool isIpv4(QStringView text, Ipv4Rule rule);

// An address held as a number (first octet in the most significant byte) in
// dotted form.
QString dottedIpv4(quint32 address);
