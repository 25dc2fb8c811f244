/*
 * Fetches the catalogue with a single GET and turns the answer into either a decoded database or
 * one of two errors. The address is derived from the content server for each fetch. Failures go to
 * the log file through logFailure, and those with something readable to report also go to the
 * injected logger. Each branch of the response handler ends in one call of the completion.
 */
#include "Services/APIRequestManager.h"

#include "Models/APIRequestError.h"
#include "Models/CelebritiesError.h"
#include "Platform/Logging/LogLibrary.h"

#include <QStringDecoder>

namespace {

// Spelled out because __func__ inside the response lambda would name the lambda's call operator,
// not the method.
constexpr auto fetchFunction = "fetchCelebritiesJSON(completion:)";

// Gives no value for malformed UTF-8, where QString::fromUtf8 would silently insert replacement
// characters. Stateless makes a sequence cut off at the end count as an error too, instead of
// being kept for a next call.
std::optional<QString> utf8Text(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding is lazy and happens on conversion to QString, so hasError means something only
    // after this line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

// Whatever the caller is told, the log file keeps where the catalogue was asked for and what went wrong:
// a failure without a readable body would otherwise leave no trace at all.
void logFailure(const QUrl& address, const QString& cause)
{
    Log::error(QStringLiteral("The celebrity catalogue could not be downloaded from %1: %2")
                   .arg(address.toDisplayString(), cause));
}

} // namespace

APIRequestManager::APIRequestManager(std::shared_ptr<HttpClient> httpClient, QUrl contentServer,
                                     LoggerManagerLogic& logger)
    : m_httpClient(std::move(httpClient))
    , m_contentServer(std::move(contentServer))
    , m_logger(logger)
{
}

QUrl APIRequestManager::catalogueURL(const QUrl& contentServer)
{
    QUrl url = contentServer;
    QString basePath = contentServer.path();
    // Trims trailing slashes because cataloguePath brings its own: "/storage/" becomes
    // "/storage/celebsdb/export_corvel.json", without a double slash.
    while (basePath.endsWith(QLatin1Char('/'))) {
        basePath.chop(1);
    }
    url.setPath(basePath + QString::fromLatin1(cataloguePath));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

void APIRequestManager::fetchCelebritiesJSON(Completion completion) const
{
    const QUrl address = catalogueURL(m_contentServer);
    // Captures the logger and the address but not this, so the manager may be gone when the
    // response arrives; the logger must still exist.
    m_httpClient->get(address, [completion = std::move(completion), &logger = m_logger,
                                address](std::expected<QByteArray, HttpError> response) {
        if (response) {
            auto decoded = CodableCelebritiesDatabase::decode(*response);
            if (decoded) {
                completion(std::move(*decoded));
                return;
            }
            logFailure(address, decoded.error().text());
            logger.log(decoded.error().text(), QString::fromUtf8(__FILE__), QString::fromLatin1(fetchFunction),
                       __LINE__);
            completion(std::unexpected(AnyError(APIRequestError::cannotDecode)));
            return;
        }
        logFailure(address, response.error().localizedDescription());
        const auto& body = response.error().body();
        // A failure whose body is valid UTF-8, even an empty one, is reported as getCelebrities
        // with the text logged. A missing or malformed body falls through to cannotDecode.
        if (const auto text = body ? utf8Text(*body) : std::nullopt) {
            logger.log(QStringLiteral("Cannot fetch celebrities ") + *text, QString::fromUtf8(__FILE__),
                       QString::fromLatin1(fetchFunction), __LINE__);
            completion(std::unexpected(AnyError(CelebritiesError::getCelebrities)));
            return;
        }
        completion(std::unexpected(AnyError(APIRequestError::cannotDecode)));
    });
}
