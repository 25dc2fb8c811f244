/*
 * Answers both share requests with a fixed failure, whatever was to be shared.
 */
#include "Platform/Device/SocialSdk.h"

#include "Platform/Foundation/Dispatch.h"

namespace {
// Must not be 0, which a TikTok answer reads as no error.
constexpr int appNotInstalledCode = -1;
} // namespace

void DesktopSocialSdk::sendSnapSticker(const QImage&, SnapCompletion completion)
{
    // Posted rather than called directly, so the completion never runs inside the caller's own
    // call.
    Dispatch::onMain([completion = std::move(completion)] {
        completion(AnyError(QStringLiteral("corvel.SnapKit"), appNotInstalledCode,
                            QStringLiteral("Snapchat is not installed on this computer.")));
    });
}

void DesktopSocialSdk::sendTikTokShare(const QStringList&, int, const QString&, TikTokAnswer answer)
{
    Dispatch::onMain([answer = std::move(answer)] {
        answer({appNotInstalledCode, QStringLiteral("TikTok is not installed on this computer.")});
    });
}
