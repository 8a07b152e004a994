#pragma once

#include "core/image/bank_decoder.h"
#include "core/shell/catalogue_message.h"

#include <QJsonObject>
#include <QJsonValue>

#include <vector>

// A decoded bank file as named fields, in the editors' terms where a field
// comes from a table column or a ParGen.xml element: what tessiva-cli dump
// prints, what a comparison of two bank files compares.

// Where a field's value comes from, so that a comparison of the families
// looks at each value only where it can disagree.
enum class FieldGroup {
    Settings,  // the communication settings
    Counts,    // object and request counts, from the tables
    Address,   // a table address, from the file's family
    Checksum,
    Slot,      // an object or request slot
};

struct ImageField {
    const char *key;          // stable name, as JSON names it
    CatalogueMessage label;   // as shown: an element name, a column header
    CatalogueMessage shown;   // the value as text
    QJsonValue json;
    FieldGroup group = FieldGroup::Slot;
};

struct SlotFields {
    int slot = 0;
    CatalogueMessage place;   // "request slot 3"
    std::vector<ImageField> fields;
};

struct SectionFields {
    image::SectionKind kind = image::SectionKind::ParameterBlock;
    CatalogueMessage title;   // "parameter block", "object table at 0x88000"
    std::vector<ImageField> fields;  // of the section as a whole
    std::vector<SlotFields> slotFields;   // the filled slots of a table
};

std::vector<SectionFields> imageFields(const DecodedBank &bank);

// The fields as JSON: {"file", "kind", "sections": [{"section", "title",
// "fields": {key: value}, "slots": [{"slot": n, key: value, …}]}]}.
QJsonObject bankJson(const DecodedBank &bank);

// A number as the dump shows addresses: "0x88000".
QString hexText(quint32 value);
