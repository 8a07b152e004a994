#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <concepts>
#include <type_traits>
#include <utility>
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

// A number shown as is; kept as a number so a message of row numbers costs
// no text until it is shown.
struct NumberValue {
    qint64 value = 0;

    bool operator==(const NumberValue &) const = default;
};

// A message as catalogue entries and literal values, in order. It becomes
// text only when shown, so a language switch in between shows the new texts.
// Most messages are one piece, held inline: a check of a full project makes
// thousands of them.
struct CatalogueMessage {
    using Piece = std::variant<int, QString, FilledEntry, NumberValue>;  // an entry, a value shown as is, a filled entry, a number
    QVarLengthArray<Piece, 1> pieces;

    static CatalogueMessage entry(int number) { return CatalogueMessage(Piece(number)); }
    static CatalogueMessage literal(const QString &value) { return CatalogueMessage(Piece(value)); }
    static CatalogueMessage number(qint64 value) { return CatalogueMessage(Piece(NumberValue{value})); }
    static CatalogueMessage filled(int number, std::vector<CatalogueMessage> arguments)
    {
        return CatalogueMessage(Piece(FilledEntry{number, std::move(arguments)}));
    }
    // The same with the arguments moved in: a braced list copies each one,
    // nested entries and all.
    template <typename... Arguments>
        requires(sizeof...(Arguments) > 0 && (std::same_as<std::remove_cvref_t<Arguments>, CatalogueMessage> && ...))
    static CatalogueMessage filled(int number, Arguments &&...arguments)
    {
        std::vector<CatalogueMessage> list;
        list.reserve(sizeof...(Arguments));
        (list.push_back(std::forward<Arguments>(arguments)), ...);
        return filled(number, std::move(list));
    }
    // Shorthand for an entry filled with plain values (numbers, names, paths).
    static CatalogueMessage filled(int number, const QStringList &values)
    {
        std::vector<CatalogueMessage> arguments;
        arguments.reserve(std::size_t(values.size()));
        for (const QString &value : values)
            arguments.push_back(literal(value));
        return filled(number, std::move(arguments));
    }

    CatalogueMessage() = default;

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
        for (const Piece &piece : more.pieces)
            pieces.append(piece);
        return *this;
    }

    QString text(const TextCatalogue &catalogue) const;
    // Appends the text to `out`, without a string of its own per piece.
    void appendText(QString &out, const TextCatalogue &catalogue) const;
    // In the built-in English texts: what tessiva-cli prints and logs show.
    QString englishText() const;
    // The entry numbers it is built from, in order (filled entries and the
    // entries of their arguments included).
    QList<int> entries() const;

    // A number equals the literal of its digits: both show the same.
    bool operator==(const CatalogueMessage &other) const;

private:
    explicit CatalogueMessage(Piece &&piece) { pieces.append(std::move(piece)); }
};

// The built-in English catalogue, built once for the process.
const TextCatalogue &builtInCatalogue();
