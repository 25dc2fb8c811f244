/*
 * Runs the Instagram, TikTok and Snap sharing services against fakes, then checks the raw values
 * of the network enum and the texts of the sharing errors. A test seeds a fake, calls a share
 * method and reads back what the fake recorded, since the service and the assertions hold the same
 * shared object. Instagram's answer with a valid picture and address comes on a later turn of the
 * main queue, so that test pumps the queue, while the TikTok and Snap tests read their outcome
 * straight after the call.
 */
#include "Fakes/FakeConsole.h"
#include "Fakes/FakeSharingPlatform.h"
#include "Fakes/FakeSocialSdk.h"
#include "Fakes/FakeUrlOpener.h"
#include "Platform/Foundation/Localization.h"
#include "Scenes/Sharing/Social/ShareContentError.h"
#include "Scenes/Sharing/Social/SocialManager.h"
#include "Scenes/Sharing/Social/SocialNetwork.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <tuple>

namespace SocialServicesTests {
namespace {

Image picture()
{
    QImage bitmap(8, 8, QImage::Format_RGB32);
    bitmap.fill(Qt::magenta);
    return Image(bitmap);
}

// GoogleTest builds a new fixture for each test, so schemes, errors and recorded shares do not
// carry over from one test to the next. Within a test they do, which matters where a loop reuses
// the same fakes.
class SocialServicesTest : public testing::Test {
protected:
    std::shared_ptr<FakePasteboard> pasteboard = std::make_shared<FakePasteboard>();
    std::shared_ptr<FakeUrlOpener> urlOpener = std::make_shared<FakeUrlOpener>();
    std::shared_ptr<FakePhotoLibrary> photoLibrary = std::make_shared<FakePhotoLibrary>();
    std::shared_ptr<FakeSocialSdk> sdk = std::make_shared<FakeSocialSdk>();
    std::shared_ptr<FakeConsole> console = std::make_shared<FakeConsole>();
};

TEST_F(SocialServicesTest, InstagramPutsOneBackgroundItemOnThePasteboardAndOpensStoriesWhenInstalled)
{
    // The order false, true matters: the scheme is inserted into a shared opener and not taken out
    // again. The refused pass leaves the opened list empty, so the second pass can expect exactly
    // one address.
    for (const bool installed : {false, true}) {
        if (installed) {
            urlOpener->handledSchemes.insert("instagram-stories");
        }
        // Two items are put back for each pass, so a size of 1 afterwards proves that the share
        // replaced the contents and did not append to them.
        pasteboard->items = {{{"public.text", "earlier"}}, {{"public.png", "older"}}};
        InstagramService instagram("4829105736218840", pasteboard, urlOpener);
        int completions = 0;
        std::vector<QUrl> openedAtCompletion;

        instagram.shareToStories(picture(), [&] {
            ++completions;
            // A copy taken inside the completion shows that the address was already recorded by
            // then. Comparing it with the final list below also catches an address opened later.
            openedAtCompletion = urlOpener->opened;
        });

        EXPECT_EQ(completions, 0) << "the share waits for the opener's answer";
        ASSERT_EQ(pasteboard->items.size(), 1u);
        EXPECT_EQ(pasteboard->items.front().keys(), QStringList{"com.instagram.sharedSticker.backgroundImage"});
        EXPECT_TRUE(Image::decode(pasteboard->items.front().first()).bitmap().size() == QSize(8, 8));
        // Without the app nothing is reported: the opener refuses the address and the share ends silently.
        ASSERT_TRUE(runMainQueueUntil([&] { return completions > 0; }));
        // Keeps the queue turning after the first completion, so that a second completion or a
        // late opening would show up in the counts below.
        runMainQueueFor(std::chrono::milliseconds(20));
        EXPECT_EQ(openedAtCompletion,
                  installed ? std::vector<QUrl>{QUrl("instagram-stories://share?source_application=4829105736218840")}
                            : std::vector<QUrl>{});
        EXPECT_EQ(urlOpener->opened, openedAtCompletion);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(SocialServicesTest, InstagramWithoutPictureOrValidAddressLeavesThePasteboard)
{
    pasteboard->items = {{{"public.text", "earlier"}}};
    int completions = 0;
    // One call has a good id but no picture, the other a picture but an id that makes no valid
    // address. Both must give up before touching the pasteboard.
    InstagramService(QStringLiteral("48291"), pasteboard, urlOpener).shareToStories(Image(), [&] { ++completions; });
    InstagramService(QStringLiteral("bad id%%"), pasteboard, urlOpener).shareToStories(picture(), [&] {
        ++completions;
    });

    // Read without pumping the queue: on these two early exits the completion runs before
    // shareToStories returns.
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(pasteboard->items.front().keys(), QStringList{"public.text"});
    EXPECT_TRUE(urlOpener->opened.empty());
}

TEST_F(SocialServicesTest, TikTokSavesOnePhotoAndNamesItInTheRequest)
{
    TikTokService tikTok(photoLibrary, sdk, console);
    std::vector<std::optional<AnyError>> outcomes;

    tikTok.share(picture(), [&](auto error) { outcomes.push_back(error); });

    ASSERT_EQ(photoLibrary->photos.size(), 1u);
    ASSERT_EQ(sdk->tikTokShares.size(), 1u);
    // Ties the two steps together: the request names the saved photo by its library identifier and
    // does not carry the picture itself.
    EXPECT_EQ(sdk->tikTokShares.front().localIdentifiers, QStringList{"photo-1"});
    EXPECT_EQ(sdk->tikTokShares.front().mediaType, 0);
    EXPECT_EQ(console->printed(), QStringList{"Share succeeded!"});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes.front().has_value());
}

TEST_F(SocialServicesTest, TikTokWithRefusedLibraryFailsAndSendsNothing)
{
    photoLibrary->accessRefused = true;
    TikTokService tikTok(photoLibrary, sdk, console);
    std::optional<AnyError> failure;

    tikTok.share(picture(), [&](auto error) { failure = error; });

    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->localizedDescription(), "Access denied");
    // Saving comes before the request, so a refused library must stop the share there.
    EXPECT_TRUE(sdk->tikTokShares.empty());
}

TEST_F(SocialServicesTest, SnapInitialisesTheSdkAndPassesItsError)
{
    SnapService snap(sdk);
    // Counted before a share is made, which shows that constructing the service is what
    // initialises the SDK.
    EXPECT_EQ(sdk->snapInitializations, 1);
    sdk->snapError = AnyError("snap", 2, "cancelled");
    std::optional<AnyError> outcome;

    snap.shareSticker(picture(), [&](auto error) { outcome = error; });

    // The error does not hold the sticker back: it is handed over once, and the SDK's error
    // reaches the completion with its text unchanged.
    EXPECT_EQ(sdk->snapStickers.size(), 1u);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->localizedDescription(), "cancelled");
}

TEST(SocialNetworkTest, RawValuesAreExactAndInstalledChecksNeedAValidScheme)
{
    // The text "unknown" is a raw value of its own and not a fallback. A different letter case or
    // a null string gives no value at all.
    EXPECT_EQ(fromRawValue<SocialNetwork>(QString("unknown")), SocialNetwork::unknown);
    EXPECT_FALSE(fromRawValue<SocialNetwork>(QString("Instagram")).has_value());
    EXPECT_FALSE(fromRawValue<SocialNetwork>(QString()).has_value());

    FakeUrlOpener opener;
    opener.handledSchemes = {"instagram"};
    // Started again on that desktop, whose answers come on a later turn.
    opener.clear();
    // Asked repeatedly because the opener may answer late; the wait ends at the first false.
    ASSERT_TRUE(runMainQueueUntil([&] { return !isAppInstalled("snapchat", opener); }));
    EXPECT_TRUE(isAppInstalled("instagram", opener));
    // A URL scheme cannot contain a space, so this text can never name an installed app.
    EXPECT_FALSE(isAppInstalled("insta gram", opener));
}

TEST(ShareContentErrorTest, EachCaseDescribesItselfWithTheTextOfItsOwnKey)
{
    const std::vector<std::tuple<ShareContentError, const char*, QString>> cases{
        {ShareContentError::failed, "sharing.error.failed", "The picture could not be shared."},
        {ShareContentError::appNotInstalled, "sharing.error.appNotInstalled", "This app is not installed."},
        {ShareContentError::missingPermissions, "sharing.error.missingPermissions",
         "Sharing needs access to your photos."},
        {ShareContentError::emptyURL, "sharing.error.emptyURL", "There is nothing to share yet."},
    };
    // Each row is checked twice, first key to text and then error to text. A case wired to another
    // case's key would pass the first check and fail the second.
    for (const auto& [error, key, text] : cases) {
        EXPECT_EQ(localized(QString::fromLatin1(key)), text) << key;
        EXPECT_EQ(localizedDescription(error), text) << key;
    }
}

} // namespace
} // namespace SocialServicesTests
