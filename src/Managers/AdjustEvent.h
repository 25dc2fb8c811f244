/*
 * Ties three things together by a case's name: the enumerator, its raw value in the table, and the
 * key under which the token resource lists it. A caller picks a case, and the lookup gives back
 * the tokens to send for it.
 */
#pragma once

#include "Platform/Json/RawValues.h"

#include <QString>

#include <array>
#include <optional>

// The user actions reported to the attribution SDK. The raw value is the case's name.
enum class AdjustEvent {
    // Renaming a case changes its raw value and with it the resource key that is looked up. Until
    // the resource is renamed too, the case has no tokens.
    appLaunched,
    homeContinueButton,
    notificationsLaterButton,
    notificationsOkButton,
    trackingAllow,
    trackingDenied,
    reviewOkButton,
    reviewLaterButton,
    libraryAllow,
    libraryDenied,
    cameraAllow,
    cameraDenied,
    onboardingChooseCameraButton,
    onboardingChoosePhotoButton,
    historyButton,
    cameraButton,
    makeBabyButton,
    shuffleCelebrityButton,
    searchCelebrityButton,
    // Matched by the whole name: "fullFlow", "fullFlow2" and "fullFlow5" are separate keys, and
    // none falls back on another's tokens.
    fullFlow,
    fullFlow2,
    fullFlow5,
    scanScreen,
    scanSkipResultButton,
    resultScreen,
    resultSeeBabyButton,
    resultCloseButton,
    resultWatermarksButton,
    resultCategoryChanged,
    resultCategoryChangedBoy,
    resultCategoryChangedGirl,
    socialSharing,
    shareSnapchat,
    shareInstagram,
    shareTiktok,
    shareMore,
    menuButton,
    menuShareButton,
    menuRateButton,
    menuContactButton,
};

template <> struct RawValues<AdjustEvent> {
// Takes the text from the enumerator itself, so the two cannot differ: fullFlow2 becomes the pair
// of AdjustEvent::fullFlow2 and "fullFlow2". Every pair has the same type, which lets std::array
// deduce its element type and size.
#define CORVEL_ADJUST_EVENT(name)                                                                                      \
    std::pair                                                                                                          \
    {                                                                                                                  \
        AdjustEvent::name, #name                                                                                       \
    }
    // Kept by hand beside the enum: a new case needs a line here as well, since the compiler does
    // not compare the two lists.
    static constexpr std::array entries{
        CORVEL_ADJUST_EVENT(appLaunched),
        CORVEL_ADJUST_EVENT(homeContinueButton),
        CORVEL_ADJUST_EVENT(notificationsLaterButton),
        CORVEL_ADJUST_EVENT(notificationsOkButton),
        CORVEL_ADJUST_EVENT(trackingAllow),
        CORVEL_ADJUST_EVENT(trackingDenied),
        CORVEL_ADJUST_EVENT(reviewOkButton),
        CORVEL_ADJUST_EVENT(reviewLaterButton),
        CORVEL_ADJUST_EVENT(libraryAllow),
        CORVEL_ADJUST_EVENT(libraryDenied),
        CORVEL_ADJUST_EVENT(cameraAllow),
        CORVEL_ADJUST_EVENT(cameraDenied),
        CORVEL_ADJUST_EVENT(onboardingChooseCameraButton),
        CORVEL_ADJUST_EVENT(onboardingChoosePhotoButton),
        CORVEL_ADJUST_EVENT(historyButton),
        CORVEL_ADJUST_EVENT(cameraButton),
        CORVEL_ADJUST_EVENT(makeBabyButton),
        CORVEL_ADJUST_EVENT(shuffleCelebrityButton),
        CORVEL_ADJUST_EVENT(searchCelebrityButton),
        CORVEL_ADJUST_EVENT(fullFlow),
        CORVEL_ADJUST_EVENT(fullFlow2),
        CORVEL_ADJUST_EVENT(fullFlow5),
        CORVEL_ADJUST_EVENT(scanScreen),
        CORVEL_ADJUST_EVENT(scanSkipResultButton),
        CORVEL_ADJUST_EVENT(resultScreen),
        CORVEL_ADJUST_EVENT(resultSeeBabyButton),
        CORVEL_ADJUST_EVENT(resultCloseButton),
        CORVEL_ADJUST_EVENT(resultWatermarksButton),
        CORVEL_ADJUST_EVENT(resultCategoryChanged),
        CORVEL_ADJUST_EVENT(resultCategoryChangedBoy),
        CORVEL_ADJUST_EVENT(resultCategoryChangedGirl),
        CORVEL_ADJUST_EVENT(socialSharing),
        CORVEL_ADJUST_EVENT(shareSnapchat),
        CORVEL_ADJUST_EVENT(shareInstagram),
        CORVEL_ADJUST_EVENT(shareTiktok),
        CORVEL_ADJUST_EVENT(shareMore),
        CORVEL_ADJUST_EVENT(menuButton),
        CORVEL_ADJUST_EVENT(menuShareButton),
        CORVEL_ADJUST_EVENT(menuRateButton),
        CORVEL_ADJUST_EVENT(menuContactButton),
    };
#undef CORVEL_ADJUST_EVENT
};

// The attribution service's tokens of a case: the regular one, sent every time, and for some cases a
// first-time one, sent only the first time the case ever occurs on this device. The values are settings
// of the attribution service, kept in the "AttributionTokens.json" resource.
struct AdjustEventTokens {
    // Empty when the resource has no usable entry for the case.
    QString token;
    // Nothing here records whether it was already sent: the lookup returns it on every call, so
    // the sender must keep track.
    std::optional<QString> firstTimeToken;

    // Returns a copy the caller may keep or change without touching the loaded tokens.
    static AdjustEventTokens of(AdjustEvent event);
};
