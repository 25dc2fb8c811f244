#pragma once

#include <QNetworkRequest>
#include <QUrl>

#include <chrono>

// A request to an outside server: redirects may not leave https, and a transfer that stalls longer than
// `transferTimeout` fails instead of waiting for ever.
inline QNetworkRequest outsideRequest(const QUrl& url, std::chrono::milliseconds transferTimeout)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(transferTimeout.count()));
    return request;
}
