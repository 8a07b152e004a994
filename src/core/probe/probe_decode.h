#pragma once

#include "core/image/request_section.h"
#include "core/probe/probe_answer.h"

#include <QList>
#include <QString>
#include <QStringList>

// An answer as the gateway will see it: where each value lands in its data
// area and what it reads there.

// One value at its byte of the data area.
struct PlacedValue {
    int position = 0;
    CatalogueMessage text;  // "25", "-2 (0xFFFE)", "0x68 (bits 3..7)"

    bool operator==(const PlacedValue &) const = default;
};

// The bits or registers as they came, in hex: "Registers: 0x41C8 0x0000";
// bits packed as on the wire, the first point in bit 0: "Bits: 0x0D 0x01".
// Empty for an answer without data.
CatalogueMessage rawAnswerText(const ProbeAnswer &answer);

// The values of an answer where the gateway stores them, by the slot's
// position, start bit and flags.
QList<PlacedValue> placedValues(const ModbusRequest &slot, const ProbeAnswer &answer);

// The raw line, then one "Position P: V" line per value.
// In the catalogue's language; tessiva-cli prints them in English.
QStringList answerLines(const ModbusRequest &slot, const ProbeAnswer &answer,
                        const TextCatalogue &catalogue = builtInCatalogue());
