#include "Services/APIRequestManager.h"

#include "Models/APIRequestError.h"
#include "Models/CelebritiesError.h"

#include <QStringDecoder>

namespace {

constexpr auto fetchFunction = "fetchCelebritiesJSON(completion:)";

std::optional<QString> utf8Text(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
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
    m_httpClient->get(catalogueURL(m_contentServer), [completion = std::move(completion), &logger = m_logger](
                                                         std::expected<QByteArray, HttpError> response) {
        if (response) {
            auto decoded = CodableCelebritiesDatabase::decode(*response);
            if (decoded) {
                completion(std::move(*decoded));
                return;
            }
            logger.log(decoded.error().text(), QString::fromUtf8(__FILE__), QString::fromLatin1(fetchFunction),
                       __LINE__);
            completion(std::unexpected(AnyError(APIRequestError::cannotDecode)));
            return;
        }
        const auto& body = response.error().body();
        if (const auto text = body ? utf8Text(*body) : std::nullopt) {
            logger.log(QStringLiteral("Cannot fetch celebrities ") + *text, QString::fromUtf8(__FILE__),
                       QString::fromLatin1(fetchFunction), __LINE__);
            completion(std::unexpected(AnyError(CelebritiesError::getCelebrities)));
            return;
        }
        completion(std::unexpected(AnyError(APIRequestError::cannotDecode)));
    });
}
