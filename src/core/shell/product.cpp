/*
 * Returns the product's fixed identifiers as literals, the web host and scheme coming from
 * build-time macros. Page addresses are built by appending a path to a base address and setting
 * the product code as the only query item.
 */
#include "core/shell/product.h"

#include <QUrl>
#include <QUrlQuery>

namespace product {

QString code() { return QStringLiteral("QX301"); }
QString hardwareCode() { return QStringLiteral("QH301"); }
QString description() { return QStringLiteral("BACnet / Modbus TCP Master - Converter"); }
QString version() { return QStringLiteral("1.703"); }
QString applicationName() { return QStringLiteral("Tessiva QX301 Configurator"); }
QString documentCode() { return QStringLiteral("QD301"); }
QString makerName() { return QStringLiteral("Trevalon"); }
QString webLabel() { return QStringLiteral(TESSIVA_WEB_HOST); }

QString title()
{
    return webLabel() + QStringLiteral(" - Tessiva QX301 - BACnet / Modbus TCP m ");
}

QString webBaseUrl()
{
    return QStringLiteral(TESSIVA_WEB_SCHEME "://" TESSIVA_WEB_HOST);
}

QString productUrl(const QString &baseUrl, const QString &path, const QString &queryKey)
{
    QUrl url(baseUrl + path);
    QUrlQuery query;
    query.addQueryItem(queryKey, code());
    url.setQuery(query);
    // setQuery replaces any query that the base address and path carried, so the product code
    // under queryKey is the only one.
    return url.toString();
}

QString productPageUrl(const QString &baseUrl)
{
    return productUrl(baseUrl, QStringLiteral("/HOME/default.asp"), QStringLiteral("frompg"));
}

QString versionComment() { return QStringLiteral("SW_VERSION = ") + version(); }

} // namespace product
