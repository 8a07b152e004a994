/*
 * Hands the program a table of one call that GETs a URL and passes the answer's body to a
 * callback. The request goes out with a fixed Accept header, manual cookie control, HTTP/2 turned
 * off and a 30-second transfer time-out. The callback always runs once the reply finishes: with up
 * to 4096 bytes of body, or with an empty array on any error.
 */
#include "core/shell/release_fetch_module.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

void fetch(QObject *owner, const QUrl &url, std::function<void(const QByteArray &)> done)
{
    // One manager per owner, kept as its direct child, is reused by every later fetch for that
    // owner.
    auto *network = owner->findChild<QNetworkAccessManager *>(QString(), Qt::FindDirectChildrenOnly);
    if (!network)
        network = new QNetworkAccessManager(owner);
    QNetworkRequest request{url};
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(30000);  // a silent server must not hold the check for ever
    QNetworkReply *reply = network->get(request);
    // With owner as the context, the callback is dropped if owner is destroyed before the reply
    // finishes.
    QObject::connect(reply, &QNetworkReply::finished, owner, [reply, done = std::move(done)] {
        // Only a successful answer counts; its body is small.
        const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->read(4096) : QByteArray();
        reply->deleteLater();
        done(body);
    });
}

} // namespace

extern "C" __attribute__((visibility("default"))) const ReleaseFetchCalls *tessiva_release_fetch_calls()
{
    static constexpr ReleaseFetchCalls Calls{Release_Fetch_Interface, fetch};
    return &Calls;
}
