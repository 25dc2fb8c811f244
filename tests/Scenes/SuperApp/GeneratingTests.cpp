/*
 * Drives the view model that turns a theme builder into a generation: local pictures are uploaded,
 * their addresses are written back to the binding, and one call then asks for the generation. A
 * test fills the binding, sets the answers of the two backend functions, calls appear() and pumps
 * the main queue until the finish event is recorded, then compares calls, binding, events and
 * alerts. Failures raise an alert, yet the run still ends with that same event, which is why it
 * can serve as the signal to wait for. The last test measures the view's layout alone.
 */
#include "Scenes/SuperApp/Generating/GeneratingView.h"
#include "Scenes/SuperApp/Generating/GeneratingViewModel.h"
#include "Scenes/SuperApp/ThemeRoadServices.h"
#include "Services/ServiceError.h"
#include "UIComponents/Style/AppStyle.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace GeneratingTests {
namespace {

using Outcome = FakeCallableFunctions::Outcome;

Image localPicture()
{
    QImage bitmap(40, 30, QImage::Format_RGB32);
    bitmap.fill(Qt::green);
    return Image(bitmap);
}

// Answer of a successful upload. The id is the same for each picture, so tests tell uploads apart
// by their address.
nlohmann::json uploaded(const std::string& url)
{
    return {{"success", true}, {"data", {{"id", "c"}, {"image_url", url}}}};
}

const nlohmann::json generated{{"success", true}, {"data", {{"generation_id", "g1"}}}};

// Members are destroyed in reverse order, so the declaration order is a rule here: the screen
// comes last because it is given references to the manager and the alert presenter, and its
// callbacks reach the window and the counter through this.
class GeneratingTest : public testing::Test {
protected:
    ThemeRoadServices services;
    std::unique_ptr<AppManager> appManager = services.makeAppManager();
    std::shared_ptr<ThemeBuilderBinding> binding = std::make_shared<ThemeBuilderBinding>();
    QWidget window;
    int dismissals = 0;
    std::unique_ptr<GeneratingViewModel> screen = std::make_unique<GeneratingViewModel>(
        *appManager, services.analyticsManager, binding, [this] { ++dismissals; }, *services.alertPresenter,
        [this] { return &window; });

    void SetUp() override
    {
        window.show();
        // Start-up has to settle first. The events recorded until then are cleared, because the
        // tests compare whole event lists.
        ASSERT_TRUE(runMainQueueUntil([&] { return appManager->generationThemes().has_value(); }));
        services.analytics->clear();
    }

    // An empty optional stands for a slot the user has not filled. The list is taken by value, so
    // the items can be moved out of it without touching the caller's data.
    void setBuilder(std::vector<std::pair<InputType, std::optional<ThemePhotoItem>>> inputSlots)
    {
        ThemeBuilder builder{.themeId = "th", .inputImageItems = {}};
        for (auto& [type, item] : inputSlots) {
            builder.inputImageItems.push_back({type, std::move(item)});
        }
        binding->set(std::move(builder));
    }

    // True as soon as one finish event is on record, from whichever run. A test that starts a
    // second run must clear the events first or count them, or its wait would end at once.
    bool runEnded() const
    {
        // Kept in a local so that both iterators come from the same container.
        const auto names = services.analytics->eventNames();
        return std::ranges::find(names, "theme_generation_finish") != names.end();
    }

    // Keeps the order of the calls, so index 1 is the second call made to that function.
    std::vector<nlohmann::json> callData(const QString& name) const
    {
        std::vector<nlohmann::json> data;
        for (const auto& call : services.functions->calls) {
            if (call.name == name) {
                data.push_back(call.data);
            }
        }
        return data;
    }
};

TEST_F(GeneratingTest, UploadsLocalPicturesThenGeneratesFromEveryAddressInSlotOrder)
{
    services.auth->setUser(AuthUser{"ann", true});
    // The finished generation is expected to carry the user id, so the run must not start before
    // the manager knows it.
    ASSERT_TRUE(runMainQueueUntil([&] { return appManager->authenticationService().userId().has_value(); }));
    // One slot of each kind: a picture to upload, a picture that already has an address, and an
    // empty slot. That should give one upload and two inputs.
    setBuilder({{InputType::mother, ThemePhotoItem::inMemory(localPicture())},
                {InputType::grandParent, ThemePhotoItem::remote("https://example.org/u1.jpg")},
                {InputType::pet, std::nullopt}});
    services.functions->answerWith("UploadCharacter", uploaded("https://example.org/u2.jpg"));
    services.functions->answerWith("GenerateFromTheme", generated);

    screen->appear();
    ASSERT_TRUE(runMainQueueUntil([&] { return runEnded(); }));

    const auto uploads = callData("UploadCharacter");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0]["type"], "mother");
    // With this flag a single invalid character makes the result empty. Without it Qt skips such
    // characters, and damaged text could still decode to something.
    EXPECT_FALSE(QByteArray::fromBase64(QByteArray::fromStdString(uploads[0]["base64Image"]),
                                        QByteArray::AbortOnBase64DecodingErrors)
                     .isEmpty());
    // The upload is written back into the builder: the address goes in and the local picture goes
    // out, so the slot counts as remote from here on.
    EXPECT_EQ(binding->value()->inputImageItems[0].item->remoteImageUrl, "https://example.org/u2.jpg");
    EXPECT_FALSE(binding->value()->inputImageItems[0].item->uiImage.has_value());

    const auto generations = callData("GenerateFromTheme");
    ASSERT_EQ(generations.size(), 1u);
    EXPECT_EQ(generations[0]["themeId"], "th");
    // Slot order holds although the mother's address was the last to become known. The empty pet
    // slot is left out, grandParent is sent as "grand_father", and character_id stays empty even
    // though the upload answered with the id "c".
    EXPECT_EQ(generations[0]["inputs"], nlohmann::json::parse(R"([
                  {"type": "mother", "image_url": "https://example.org/u2.jpg", "character_id": "", "celebrity_id": ""},
                  {"type": "grand_father", "image_url": "https://example.org/u1.jpg", "character_id": "", "celebrity_id": ""}
              ])"));

    ASSERT_TRUE(screen->generation().has_value());
    // Put together from three sources: the id from the answer, the theme from the builder and the
    // user from the sign-in. The date and the address stay unset.
    EXPECT_EQ(*screen->generation(), (Generation{.createdAt = std::nullopt,
                                                 .id = "g1",
                                                 .themeId = "th",
                                                 .type = "",
                                                 .url = std::nullopt,
                                                 .userId = "ann",
                                                 .status = GenerationStatus::completed}));
    using Events = std::vector<std::pair<QString, QString>>;
    EXPECT_EQ(services.eventsWithTheme(), (Events{{"theme_generate_click", "th"},
                                                  {"generation_theme_screen", "-"},
                                                  {"theme_generation_start", "th"},
                                                  {"theme_generation_finish", "th"}}));
    EXPECT_TRUE(services.alertPresenter->alerts.empty());
}

TEST_F(GeneratingTest, AFailedUploadRaisesTheAlertAndTheRunGoesOnWithTheOtherPictures)
{
    setBuilder({{InputType::mother, ThemePhotoItem::inMemory(localPicture())},
                {InputType::child, ThemePhotoItem::inMemory(localPicture())},
                {InputType::celebrity, ThemePhotoItem::remote("https://example.org/star.jpg")}});
    int uploadCount = 0;
    // The first upload fails and the second succeeds. Both branches are wrapped in Outcome because
    // the conditional operator needs a common type. The counter is captured by reference, which
    // holds because the test waits for the run to end.
    services.functions->answers["UploadCharacter"] = [&](const nlohmann::json&) {
        return ++uploadCount == 1 ? Outcome(std::unexpected(BackendError(BackendError::Code::unavailable, "Offline")))
                                  : Outcome(uploaded("https://example.org/kid.jpg"));
    };
    services.functions->answerWith("GenerateFromTheme", generated);

    screen->appear();
    ASSERT_TRUE(runMainQueueUntil([&] { return runEnded(); }));

    ASSERT_EQ(services.alertPresenter->alerts.size(), 1u);
    const Alert& alert = services.alertPresenter->alerts[0];
    EXPECT_EQ(alert.title, "Generation Failed");
    EXPECT_EQ(alert.message, "Offline");
    // The second upload was still made after the first had failed, and a child slot is sent as
    // "boy".
    EXPECT_EQ(callData("UploadCharacter")[1]["type"], "boy");
    const ThemeInputSlot& failed = binding->value()->inputImageItems[0];
    // A failed slot is not emptied: it keeps an item with neither picture nor address. Code that
    // builds the inputs must therefore look inside the item, as having one is not enough.
    ASSERT_TRUE(failed.item.has_value());
    EXPECT_EQ(*failed.item, ThemePhotoItem{}) << "the failed pair holds no picture at all";
    const auto inputs = callData("GenerateFromTheme").at(0)["inputs"];
    // Three slots less the failed one leave two, still in slot order, with the celebrity sent as
    // "father".
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0]["type"], "boy");
    EXPECT_EQ(inputs[1]["type"], "father");

    EXPECT_TRUE(services.alertPresenter->tap("Close"));
    // The Close button reaches the dismiss callback given to the view model, which raises the
    // counter from 0 to 1.
    EXPECT_EQ(dismissals, 1);
}

TEST_F(GeneratingTest, AFailedGenerationAlertsBeforeTheRunFinishes)
{
    // Three ways to fail: the call itself, an answer that reports failure, and an answer that
    // claims success but holds no data. All must end in the same events and a single alert.
    const std::vector<std::pair<const char*, Outcome>> failures{
        {"call error", std::unexpected(BackendError(BackendError::Code::internal, "Boom"))},
        {"reported failure", nlohmann::json{{"success", false}, {"error", "No such theme"}}},
        {"success without a generation", nlohmann::json{{"success", true}, {"data", nullptr}}},
    };
    // The picture already has an address, so no upload can fail and only the generation call is
    // under test.
    setBuilder({{InputType::pet, ThemePhotoItem::remote("https://example.org/pet.jpg")}});
    for (const auto& [name, outcome] : failures) {
        // The same screen runs three times. Left in place, the previous finish event would satisfy
        // runEnded() before the new run had done anything.
        services.analytics->clear();
        services.alertPresenter->alerts.clear();
        // The outcome is copied into the closure, which stays in the fake after this pass of the
        // loop.
        services.functions->answers["GenerateFromTheme"] = [outcome](const nlohmann::json&) { return outcome; };

        screen->appear();
        ASSERT_TRUE(runMainQueueUntil([&] { return runEnded(); })) << name;

        const auto names = services.analytics->eventNames();
        EXPECT_EQ(names,
                  (std::vector<QString>{"theme_generate_click", "generation_theme_screen", "theme_generation_start",
                                        "theme_generation_fail", "theme_generation_finish"}))
            << name;
        EXPECT_EQ(services.alertPresenter->alerts.size(), 1u) << name;
        EXPECT_FALSE(screen->generation().has_value()) << name;
    }
}

TEST_F(GeneratingTest, WithoutABuilderNothingIsCalledAndTheEventsCarryAnEmptyTheme)
{
    screen->appear();
    ASSERT_TRUE(runMainQueueUntil([&] { return runEnded(); }));
    EXPECT_TRUE(services.functions->calls.empty());
    // The finish event does carry a theme, an empty one, unlike the screen event, which is listed
    // with "-" in the first test.
    EXPECT_EQ(services.eventsWithTheme().back(), (std::pair<QString, QString>{"theme_generation_finish", ""}));
}

TEST_F(GeneratingTest, AlertsRaisedBeforeTheScreenAppearedAfterItLeftOrWithoutAWindowAreNotShown)
{
    // Logged while the view model exists but has not appeared yet, so it must not reach the
    // presenter, then or later.
    appManager->logger().log(ServiceError::cloudFunctionFailed(), {Logger::Output::alert});
    setBuilder({});
    // The generation is answered with success so that the runs raise no alert of their own; one
    // seen here could only come from the logged errors.
    services.functions->answerWith("GenerateFromTheme", generated);
    screen->appear();
    ASSERT_TRUE(runMainQueueUntil([&] { return runEnded(); }));
    EXPECT_TRUE(services.alertPresenter->alerts.empty());

    screen->disappear(); // a screen gone from view shows no more alerts
    GeneratingViewModel hidden(
        *appManager, services.analyticsManager, binding, [] {}, *services.alertPresenter, [] { return nullptr; });
    // The events are not cleared between the two runs, so the first finish event is still on
    // record. The wait below therefore counts to 2 and does not use runEnded().
    hidden.appear();
    appManager->logger().log(ServiceError::cloudFunctionFailed(), {Logger::Output::alert});
    EXPECT_TRUE(services.alertPresenter->alerts.empty());
    // The second run still ends, before the services go.
    ASSERT_TRUE(runMainQueueUntil(
        [&] { return std::ranges::count(services.analytics->eventNames(), "theme_generation_finish") == 2; }));
    const auto names = services.analytics->eventNames();
    EXPECT_EQ(std::ranges::count(names, "theme_generation_fail"), 0);
}

TEST(GeneratingViewTest, TheTwoLinesSit120PointsAboveTheSafeAreasBottom)
{
    GeneratingView view;
    view.resize(390, 844);
    view.show();
    // Lets pending layout work finish, since positions read before it could be out of date.
    QApplication::processEvents();

    int lowestLineBottom = 0;
    for (const QLabel* line : view.findChildren<QLabel*>()) {
        // The point (0, height) is the label's lower edge, mapped into the view. The largest value
        // belongs to the lowest line, in whatever order the labels are found. Expected is 844 -
        // 120 = 724, less the safe area's inset.
        lowestLineBottom = std::max(lowestLineBottom, line->mapTo(&view, QPoint(0, line->height())).y());
    }
    EXPECT_EQ(lowestLineBottom, 844 - AppStyle::safeAreaBottomInset - 120);
}

} // namespace
} // namespace GeneratingTests
