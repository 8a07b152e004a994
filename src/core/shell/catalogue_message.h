#pragma once

#include <QList>
#include <QString>

#include <variant>

class TextCatalogue;

// A message as catalogue entries and literal values, in order. It becomes
// text only when shown, so a language switch in between shows the new texts.
struct CatalogueMessage {
    using Piece = std::variant<int, QString>;  // an entry number, or a value shown as is
    QList<Piece> pieces;

    static CatalogueMessage entry(int number) { return {{Piece(number)}}; }
    CatalogueMessage &append(const QString &value)
    {
        pieces.append(Piece(value));
        return *this;
    }
    CatalogueMessage &appendEntry(int number)
    {
        pieces.append(Piece(number));
        return *this;
    }

    QString text(const TextCatalogue &catalogue) const;
    // The entry numbers it is built from, in order.
    QList<int> entries() const;

    bool operator==(const CatalogueMessage &) const = default;
};
