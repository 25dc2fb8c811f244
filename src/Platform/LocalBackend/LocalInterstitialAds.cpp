/*
 * Reports initialisation as done by posting the completion, if there is one, to the main queue.
 */
#include "Platform/LocalBackend/LocalInterstitialAds.h"

#include "Platform/Foundation/Dispatch.h"

void LocalInterstitialAds::initialize(const QString&, const std::optional<QString>&, std::function<void()> completion)
{
    if (completion) {
        Dispatch::onMain(std::move(completion));
    }
}
