#include "Platform/PlatformSet.h"

#include "Platform/Faces/DlibFaceDetector.h"
#include "Platform/Faces/DlibFaceLandmarks.h"
#include "Platform/Foundation/Home.h"
#include "Platform/LocalBackend/LocalBackend.h"
#include "Platform/Logging/SpdlogLogLibrary.h"
#include "Platform/Media/QtVideoPlayer.h"
#include "Platform/Network/NetworkHttpClient.h"
#include "Platform/Network/RemotePictureCache.h"
#include "Platform/Settings/SettingsStore.h"
#include "Platform/Video/FfmpegVideoEncoder.h"

#include <QThreadPool>

#include <optional>

namespace {
// Never destroyed: a line logged while the process's statics are destroyed still finds it, empty.
std::optional<PlatformSet>& installed()
{
    static auto* const platform = new std::optional<PlatformSet>();
    return *platform;
}

// The log library of the application's ended installation, kept (never destroyed) for the lines written
// while the process exits; null while none has ended.
std::shared_ptr<LogLibrary>*& retiredLog()
{
    static std::shared_ptr<LogLibrary>* logLibrary = nullptr;
    return logLibrary;
}

// The default set's parts whose work runs long on other threads: the set owns them, this only finds them
// again to stop them.
struct StoppableParts {
    std::weak_ptr<LocalCallableFunctions> functions;
    std::weak_ptr<DlibFaceDetector> faceDetector;
    std::weak_ptr<DlibFaceLandmarks> faceLandmarks;
};

StoppableParts& defaultStoppableParts()
{
    static StoppableParts parts;
    return parts;
}

// The log of the default set while its other parts are built: what they log goes there instead of asking
// for the set that is still being built.
std::shared_ptr<LogLibrary>& logOfSetBeingBuilt()
{
    static std::shared_ptr<LogLibrary> logLibrary;
    return logLibrary;
}

std::shared_ptr<LogLibrary> defaultLogLibrary()
{
    static const std::shared_ptr<LogLibrary> logLibrary =
        std::make_shared<SpdlogLogLibrary>(SpdlogLogLibrary::defaultLogFilePath());
    return logLibrary;
}

} // namespace

PlatformSet PlatformSet::makeDefault()
{
    logOfSetBeingBuilt() = defaultLogLibrary();
    // One face detector for the app and the local functions: its model takes seconds to build, and a
    // generation would otherwise build a second one, which a close then has to wait for.
    const auto faceDetector = std::make_shared<DlibFaceDetector>();
    // Its parts are held by the set alone: none outlives the set.
    const auto backend = std::make_unique<LocalBackend>(faceDetector);
    defaultStoppableParts() = {
        .functions = backend->functions(), .faceDetector = faceDetector, .faceLandmarks = DlibFaceLandmarks::shared()};
    const auto urlOpener = std::make_shared<DesktopUrlOpener>(Home::folder(QStringLiteral("Settings")));
    PlatformSet platform{
        .logLibrary = defaultLogLibrary(),
        .console = std::make_shared<StandardConsole>(),
        .crashReporter = backend->crashReporter(),
        .authentication = backend->authentication(),
        .documentDatabase = backend->documents(),
        .callableFunctions = backend->functions(),
        .analytics = backend->analytics(),
        .attribution = backend->attribution(),
        .interstitialAds = backend->interstitialAds(),
        .remoteConfig = backend->remoteConfig(),
        .faceDetector = faceDetector,
        .pictureCache =
            std::make_shared<RemotePictureCache>(Home::folder(QStringLiteral("PictureCache")), backend->storage()),
        .videoEncoders = std::make_shared<FfmpegVideoEncoderFactory>(),
        .httpClient = std::make_shared<NetworkHttpClient>(backend->storage()),
        .videoPlayers = std::make_shared<QtVideoPlayerFactory>(),
        .audioSession = std::make_shared<DesktopAudioSession>(),
        .socialSdk = std::make_shared<DesktopSocialSdk>(),
        .haptics = std::make_shared<DesktopHaptics>(),
        .urlOpener = urlOpener,
        .mailComposer = std::make_shared<DesktopMailComposer>(urlOpener),
        .storeReview = std::make_shared<DesktopStoreReview>(),
        .pasteboard = std::make_shared<DesktopPasteboard>(),
        .photoLibrary = std::make_shared<DesktopPhotoLibrary>(),
        .camera = std::make_shared<QtCamera>(),
        .notificationCenter = std::make_shared<DesktopUserNotificationCenter>(
            std::make_shared<SettingsStore>(SettingsStore::filePath(QStringLiteral("NotificationPermission")))),
    };
    logOfSetBeingBuilt().reset();
    return platform;
}

PlatformSet& PlatformSet::current()
{
    auto& platform = installed();
    if (!platform) {
        if (retiredLog() != nullptr) {
            qFatal("The platform set was asked for after the application's run ended.");
        }
        platform = makeDefault();
    }
    return *platform;
}

LogLibrary& PlatformSet::log()
{
    if (const auto& platform = installed()) {
        return *platform->logLibrary;
    }
    if (const auto& building = logOfSetBeingBuilt()) {
        return *building;
    }
    if (const auto* retired = retiredLog()) {
        return **retired;
    }
    return *current().logLibrary;
}

void PlatformSet::install(PlatformSet platform)
{
    installed() = std::move(platform);
}

void PlatformSet::requestStop()
{
    const StoppableParts& parts = defaultStoppableParts();
    if (const auto functions = parts.functions.lock()) {
        functions->requestStop();
    }
    if (const auto detector = parts.faceDetector.lock()) {
        detector->stop();
    }
    if (const auto landmarks = parts.faceLandmarks.lock()) {
        landmarks->stop();
    }
}

void PlatformSet::stopThreads()
{
    requestStop();
    if (const auto functions = defaultStoppableParts().functions.lock()) {
        functions->stop();
    }
    // The functions' handlers hand work to the global pool (the smooth scaling of pictures among it), which
    // must end while the QApplication it uses still exists.
    QThreadPool::globalInstance()->waitForDone();
}

PlatformSetInstallation::PlatformSetInstallation(std::optional<PlatformSet> platform)
{
    PlatformSet::install(platform ? std::move(*platform) : PlatformSet::makeDefault());
}

PlatformSetInstallation::~PlatformSetInstallation()
{
    PlatformSet::stopThreads();
    auto& platform = installed();
    if (platform) {
        retiredLog() = new std::shared_ptr<LogLibrary>(platform->logLibrary);
        platform.reset();
    }
}
