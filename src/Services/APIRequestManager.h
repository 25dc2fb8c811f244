#pragma once

#include "Models/CodableCelebritiesDatabase.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Logging/LoggerManagerLogic.h"
#include "Platform/Network/HttpClient.h"

#include <QUrl>

#include <expected>
#include <functional>
#include <memory>

// Downloads the celebrity catalogue document from the content server and decodes it. Keeps no state of
// its own: every fetch is one GET.
class APIRequestManager {
public:
    static constexpr auto cataloguePath = "/celebsdb/export_corvel.json";
    // The setting that names the content server; without it the local backend's storage folder serves.
    static constexpr auto contentServerAddressKey = "contentServerAddress";

    using Completion = std::function<void(std::expected<CodableCelebritiesDatabase, AnyError>)>;

    APIRequestManager(std::shared_ptr<HttpClient> httpClient, QUrl contentServer, LoggerManagerLogic& logger);

    // The catalogue document's address on `contentServer`.
    static QUrl catalogueURL(const QUrl& contentServer);

    // Starts the download and returns at once; the completion is called exactly once, on the main queue.
    // Every failure also writes one line with the address and its cause to the log.
    void fetchCelebritiesJSON(Completion completion) const;

private:
    std::shared_ptr<HttpClient> m_httpClient;
    QUrl m_contentServer;
    LoggerManagerLogic& m_logger;
};
