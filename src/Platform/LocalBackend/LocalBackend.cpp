/*
 * Creates the services, connects the functions to the current user, brings documents and storage
 * into their starting state, and only then registers the functions that work on them. The
 * functions share the same document database as the callers of this class.
 */
#include "Platform/LocalBackend/LocalBackend.h"

#include "Platform/Faces/DlibFaceDetector.h"
#include "Platform/LocalBackend/Functions/GenerateFromThemeFunction.h"
#include "Platform/LocalBackend/Functions/LocalCatalogueSeed.h"
#include "Platform/LocalBackend/Functions/LocalFunctions.h"
#include "Platform/LocalBackend/LocalCelebrityCatalogue.h"
#include "Platform/Logging/LogLibrary.h"

LocalBackend::LocalBackend(std::shared_ptr<FaceDetector> faceDetector)
    : m_authentication(std::make_shared<LocalAuthentication>())
    , m_documents(LocalDocumentDatabase::open())
    , m_analytics(std::make_shared<LocalAnalytics>())
    , m_attribution(std::make_shared<LocalAttribution>())
    , m_interstitialAds(std::make_shared<LocalInterstitialAds>())
    , m_remoteConfig(std::make_shared<LocalRemoteConfigSource>())
    , m_crashReporter(std::make_shared<LocalCrashReporter>())
{
    // The weak pointer keeps the functions from holding authentication alive; once it is gone,
    // calls run as if nobody were signed in.
    m_functions = std::make_shared<LocalCallableFunctions>([authentication = std::weak_ptr(m_authentication)] {
        const auto live = authentication.lock();
        const auto user = live ? live->currentUser() : std::nullopt;
        return user ? std::optional<QString>(user->uid) : std::nullopt;
    });
    LocalCatalogueSeed::seedIfAbsent(*m_documents, m_storage);
    // Must come before the functions are registered, so that no generation started by this object
    // can be taken for one left over.
    LocalFunctions::failGenerationsLeftPending(*m_documents, m_storage);
    LocalFunctions::registerAll(
        *m_functions, m_documents, m_storage,
        {.themedGenerationDelay = GenerateFromThemeFunction::defaultFinishDelay,
         .faceDetector = faceDetector ? std::move(faceDetector) : std::make_shared<DlibFaceDetector>()});
    // Without its copy the catalogue download fails and the launch says so; the app itself goes on.
    if (auto installed = LocalCelebrityCatalogue::install(m_storage); !installed) {
        Log::error(installed.error());
    }
}
