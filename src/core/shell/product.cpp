#include "product.h"

#include <QUrl>
#include <QUrlQuery>

namespace product {

QString code() { return QStringLiteral("QX301"); }
QString description() { return QStringLiteral("BACnet / Modbus TCP Master - Converter"); }
QString version() { return QStringLiteral("1.703"); }
QString documentCode() { return QStringLiteral("QD301"); }
QString webLabel() { return QStringLiteral(TESSIVA_WEB_HOST); }

QString title()
{
    return webLabel() + QStringLiteral(" - Tessiva QX301 - BACnet / Modbus TCP m ");
}

QString webBaseUrl()
{
    return QStringLiteral(TESSIVA_WEB_SCHEME "://" TESSIVA_WEB_HOST);
}

QString productPageUrl(const QString &baseUrl)
{
    QUrl url(baseUrl + QStringLiteral("/HOME/default.asp"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("frompg"), code());
    url.setQuery(query);
    return url.toString();
}

QString versionComment() { return QStringLiteral("SW_VERSION = ") + version(); }

} // namespace product
