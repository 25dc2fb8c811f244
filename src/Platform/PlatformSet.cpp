#include "Platform/PlatformSet.h"

#include "Platform/Backend/LocalCrashReporter.h"
#include "Platform/Home.h"
#include "Platform/Logging/SpdlogLogLibrary.h"
#include "Platform/RemotePictureCache.h"

#include <optional>

namespace {
std::optional<PlatformSet>& installed() {
    static std::optional<PlatformSet> platform;
    return platform;
}
} // namespace

PlatformSet PlatformSet::makeDefault() {
    return PlatformSet{
        .logLibrary = std::make_shared<SpdlogLogLibrary>(SpdlogLogLibrary::defaultLogFilePath()),
        .console = std::make_shared<StandardConsole>(),
        .crashReporter = std::make_shared<LocalCrashReporter>(),
        .pictureCache =
            std::make_shared<RemotePictureCache>(Home::folder(QStringLiteral("PictureCache")),
                                                 Home::folder(QStringLiteral("LocalBackend/storage"))),
    };
}

PlatformSet& PlatformSet::current() {
    auto& platform = installed();
    if (!platform) {
        platform = makeDefault();
    }
    return *platform;
}

void PlatformSet::install(PlatformSet platform) {
    installed() = std::move(platform);
}
