#include "Platform/PlatformSet.h"

#include "Platform/Backend/LocalCrashReporter.h"
#include "Platform/Logging/SpdlogLogLibrary.h"
#include "Platform/Video/FfmpegVideoEncoder.h"

#include <optional>

namespace {
std::optional<PlatformSet>& installed()
{
    static std::optional<PlatformSet> platform;
    return platform;
}
} // namespace

PlatformSet PlatformSet::makeDefault()
{
    return PlatformSet{
        .logLibrary = std::make_shared<SpdlogLogLibrary>(SpdlogLogLibrary::defaultLogFilePath()),
        .console = std::make_shared<StandardConsole>(),
        .crashReporter = std::make_shared<LocalCrashReporter>(),
        .videoEncoders = std::make_shared<FfmpegVideoEncoderFactory>(),
    };
}

PlatformSet& PlatformSet::current()
{
    auto& platform = installed();
    if (!platform) {
        platform = makeDefault();
    }
    return *platform;
}

void PlatformSet::install(PlatformSet platform)
{
    installed() = std::move(platform);
}
