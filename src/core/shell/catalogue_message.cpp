#include "core/shell/catalogue_message.h"

#include "core/shell/text_catalogue.h"

QString CatalogueMessage::text(const TextCatalogue &catalogue) const
{
    QString out;
    for (const Piece &piece : pieces) {
        if (const int *number = std::get_if<int>(&piece))
            out += catalogue[*number];
        else
            out += std::get<QString>(piece);
    }
    return out;
}

QList<int> CatalogueMessage::entries() const
{
    QList<int> out;
    for (const Piece &piece : pieces) {
        if (const int *number = std::get_if<int>(&piece))
            out.append(*number);
    }
    return out;
}
