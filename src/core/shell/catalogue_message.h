#pragma once

#include <QList>
#include <QString>

#include <variant>
#include <vector>

class TextCatalogue;
struct CatalogueMessage;

// An entry whose text holds %1, %2, … filled with messages of their own, so
// a translation can put the values where its grammar wants them.
struct FilledEntry {
    int number = 0;
    std::vector<CatalogueMessage> arguments;

    bool operator==(const FilledEntry &other) const;
};

// A message as catalogue entries and literal values, in order. It becomes
// text only when shown, so a language switch in between shows the new texts.
struct CatalogueMessage {
    using Piece = std::variant<int, QString, FilledEntry>;  // an entry, a value shown as is, a filled entry
    QList<Piece> pieces;

    static CatalogueMessage entry(int number) { return {{Piece(number)}}; }
    static CatalogueMessage literal(const QString &value) { return {{Piece(value)}}; }
    static CatalogueMessage number(qint64 value) { return literal(QString::number(value)); }
    static CatalogueMessage filled(int number, std::vector<CatalogueMessage> arguments)
    {
        return {{Piece(FilledEntry{number, std::move(arguments)})}};
    }
    // Shorthand for an entry filled with plain values (numbers, names, paths).
    static CatalogueMessage filled(int number, const QStringList &values);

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
    CatalogueMessage &append(const CatalogueMessage &more)
    {
        pieces.append(more.pieces);
        return *this;
    }

    QString text(const TextCatalogue &catalogue) const;
    // In the built-in English texts: what tessiva-cli prints and logs show.
    QString englishText() const;
    // The entry numbers it is built from, in order (filled entries and the
    // entries of their arguments included).
    QList<int> entries() const;

    bool operator==(const CatalogueMessage &) const = default;
};

// The built-in English catalogue, built once for the process.
const TextCatalogue &builtInCatalogue();
