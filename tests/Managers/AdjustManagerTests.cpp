/*
 * Checks which attribution tokens AdjustManager sends, how it remembers first-time events in the
 * settings, and how a tracking status becomes an analytics event, a token and an answer. Most
 * tests use the fixture's manager over recording fakes and a settings file in a temporary folder.
 * The last test builds the manager twice over the same folder with the local backend, so that only
 * what reached the disk carries over. Token lists are mostly compared whole, because the
 * first-time token has to come before the ordinary one.
 */
#include "Fakes/FakeAnalytics.h"
#include "Fakes/FakeAttribution.h"
#include "Fakes/FakeLogLibrary.h"
#include "Managers/AdjustManager.h"
#include "Platform/LocalBackend/LocalAnalytics.h"
#include "Platform/LocalBackend/LocalAttribution.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <set>

#include <gtest/gtest.h>

namespace AdjustManagerTests {
namespace {

// Members are built in this order and destroyed in reverse: the folder exists before the settings
// store uses it and outlasts it, and the manager comes after everything it is built from.
class AdjustManagerTest : public testing::Test {
protected:
    QTemporaryDir folder;
    UserDefaultsManager userDefaults{std::make_shared<SettingsStore>(QDir(folder.path()).filePath("settings.json"))};
    std::shared_ptr<FakeAnalytics> analytics = std::make_shared<FakeAnalytics>();
    AnalyticsManager analyticsManager{analytics, std::make_shared<FakeLogLibrary>()};
    std::shared_ptr<FakeAttribution> attribution = std::make_shared<FakeAttribution>();
    AdjustManager manager{userDefaults, analyticsManager, attribution};

    static QString token(AdjustEvent event) { return AdjustEventTokens::of(event).token; }
    // Dereferences the optional without a check, so it may be called only for events that have a
    // first-time token.
    static QString firstTimeToken(AdjustEvent event) { return *AdjustEventTokens::of(event).firstTimeToken; }
};

// The cases that the attribution table marks without a first-time token; every other case has one.
constexpr std::array casesWithoutFirstTimeToken{
    AdjustEvent::appLaunched,
    AdjustEvent::homeContinueButton,
    AdjustEvent::trackingAllow,
    AdjustEvent::trackingDenied,
    AdjustEvent::onboardingChooseCameraButton,
    AdjustEvent::fullFlow2,
    AdjustEvent::fullFlow5,
    AdjustEvent::menuShareButton,
    AdjustEvent::menuRateButton,
    AdjustEvent::menuContactButton,
};

TEST_F(AdjustManagerTest, EachCaseSendsItsFirstTimeTokenOnlyWhereTheTableMarksOneAndOnlyTheFirstTime)
{
    // Shared by all events and both kinds of token; insert reports false for a token seen before,
    // which exposes a duplicate anywhere in the table.
    std::set<QString> seenTokens;
    for (const AdjustEvent event : allCases<AdjustEvent>()) {
        SCOPED_TRACE(rawValue(event).toStdString());
        // Taken from the list above and not from the token table, so a first-time token added to
        // or dropped from the table fails the has_value check.
        const bool marked = std::ranges::find(casesWithoutFirstTimeToken, event) == casesWithoutFirstTimeToken.end();
        const auto tokens = AdjustEventTokens::of(event);
        ASSERT_EQ(tokens.token.size(), 6);
        ASSERT_EQ(tokens.firstTimeToken.has_value(), marked);
        // Every token names its own case and moment to the attribution service.
        EXPECT_TRUE(seenTokens.insert(tokens.token).second);
        if (marked) {
            EXPECT_EQ(tokens.firstTimeToken->size(), 6);
            EXPECT_TRUE(seenTokens.insert(*tokens.firstTimeToken).second);
        }
        // The manager serves every event in the loop, so tokens of the previous event have to go
        // before the exact comparison. The remembered list is left to grow.
        attribution->trackedTokens.clear();

        manager.track(event);
        manager.track(event);

        // Two calls give three tokens for a marked event (first-time, ordinary, ordinary) and two
        // for an unmarked one.
        const std::vector<QString> expected = marked ? std::vector{*tokens.firstTimeToken, tokens.token, tokens.token}
                                                     : std::vector{tokens.token, tokens.token};
        EXPECT_EQ(attribution->trackedTokens, expected);
        // An unmarked event can come before anything was remembered; a failed read then counts as
        // an empty list.
        const auto remembered = userDefaults.getObject<std::vector<AdjustEvent>>(UserDefaultsKey::firstTimeAdjustEvents)
                                    .value_or(std::vector<AdjustEvent>{});
        EXPECT_EQ(std::ranges::find(remembered, event) != remembered.end(), marked);
    }
}

TEST_F(AdjustManagerTest, FirstTimeTokenIsSentOnceAndRemembered)
{
    manager.track(AdjustEvent::makeBabyButton);
    manager.track(AdjustEvent::makeBabyButton);
    manager.track(AdjustEvent::appLaunched);

    EXPECT_EQ(attribution->trackedTokens,
              (std::vector<QString>{firstTimeToken(AdjustEvent::makeBabyButton), token(AdjustEvent::makeBabyButton),
                                    token(AdjustEvent::makeBabyButton), token(AdjustEvent::appLaunched)}));
    // The comparison also fails if the read gives an error. appLaunched is absent because it has
    // no first-time token to remember.
    EXPECT_EQ(userDefaults.getObject<std::vector<AdjustEvent>>(UserDefaultsKey::firstTimeAdjustEvents),
              std::vector<AdjustEvent>{AdjustEvent::makeBabyButton});
}

TEST_F(AdjustManagerTest, UndecodableRememberedListCountsAsEmpty)
{
    // Written as raw JSON, because the typed setter could not store a name that is no AdjustEvent.
    // The unknown name spoils the whole list: had makeBabyButton been salvaged from it, the
    // first-time token below would not be sent. Tracking then replaces the list with one that
    // decodes.
    userDefaults.userDefaults().setData(R"(["makeBabyButton","noSuchEvent"])", "firstTimeAdjustEvents");

    manager.track(AdjustEvent::makeBabyButton);

    EXPECT_EQ(attribution->trackedTokens.front(), firstTimeToken(AdjustEvent::makeBabyButton));
    EXPECT_EQ(userDefaults.getObject<std::vector<AdjustEvent>>(UserDefaultsKey::firstTimeAdjustEvents),
              std::vector<AdjustEvent>{AdjustEvent::makeBabyButton});
}

TEST_F(AdjustManagerTest, FiveFlowsSendTheSecondAndFifthMilestonesOnce)
{
    for (int flow = 0; flow < 5; ++flow) {
        manager.trackFullFlow();
    }
    // Counts one token over everything sent, whatever its position, since the milestone tokens are
    // mixed in with the ordinary ones.
    const auto count = [&](const QString& wanted) { return std::ranges::count(attribution->trackedTokens, wanted); };
    // Five flows send the ordinary token five times and its first-time token once. The two
    // milestone events have no first-time token, so each adds a single token.
    EXPECT_EQ(count(token(AdjustEvent::fullFlow)), 5);
    EXPECT_EQ(count(firstTimeToken(AdjustEvent::fullFlow)), 1);
    EXPECT_EQ(count(token(AdjustEvent::fullFlow2)), 1);
    EXPECT_EQ(count(token(AdjustEvent::fullFlow5)), 1);
    EXPECT_EQ(userDefaults.userDefaults().integer("fullFlowCounter"), 5);
}

// One tracking status with its expected results: the analytics event name, the attribution event
// or nullopt when no token may be sent, and the answer passed to the completion.
struct TrackingCase {
    Attribution::TrackingStatus status;
    const char* event;
    std::optional<AdjustEvent> tracked;
    bool granted;
};

class TrackingAuthorizationTest : public AdjustManagerTest, public testing::WithParamInterface<TrackingCase> {};

TEST_P(TrackingAuthorizationTest, SendsTheEventThenTheCaseThenCompletesOnce)
{
    // Collecting the answers in a list checks the value and the number of calls together. They are
    // read right after the call, so the completion has to run before it returns.
    std::vector<bool> answers;
    manager.handleTrackingAuthorization(GetParam().status, [&](bool granted) { answers.push_back(granted); });

    EXPECT_EQ(analytics->eventNames(), std::vector<QString>{GetParam().event});
    EXPECT_EQ(attribution->trackedTokens,
              GetParam().tracked ? std::vector<QString>{token(*GetParam().tracked)} : std::vector<QString>{});
    EXPECT_EQ(answers, std::vector<bool>{GetParam().granted});
}

// Of these statuses only 3 grants tracking; 7 covers a number outside 0 to 3. The event name
// doubles as the test name, so it has to be unique and made of characters that gtest accepts.
INSTANTIATE_TEST_SUITE_P(Statuses, TrackingAuthorizationTest,
                         testing::Values(TrackingCase{0, "trackingAlertNotDetermined", std::nullopt, false},
                                         TrackingCase{1, "trackingAlertRestricted", std::nullopt, false},
                                         TrackingCase{2, "trackingAlertDenied", AdjustEvent::trackingDenied, false},
                                         TrackingCase{3, "trackingAlertAuthorized", AdjustEvent::trackingAllow, true},
                                         TrackingCase{7, "trackingAlertUnknownState", std::nullopt, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.event); });

// Reads a file with one JSON object a line and keeps those of the given kind, in file order. The
// empty piece after the final newline is skipped, and an object without a kind is left out. A
// malformed line makes parse throw, which fails the test.
std::vector<nlohmann::json> linesOf(const QString& path, const char* kind)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<nlohmann::json> lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty()) {
            auto parsed = nlohmann::json::parse(line.toStdString());
            if (parsed.value("kind", "") == kind) {
                lines.push_back(std::move(parsed));
            }
        }
    }
    return lines;
}

// GIVEN two launches over the same settings file and the local backend's analytics and attribution files
TEST(AdjustManagerLocalBackendTest, EventsReachTheLocalFilesAndFirstTimesSurviveARestart)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString settingsPath = QDir(folder.path()).filePath("settings.json");
    // Everything built here is destroyed when the call returns, so the second launch knows of the
    // first only through the files in the folder.
    const auto launch = [&](const std::function<void(AdjustManager&)>& use) {
        UserDefaultsManager userDefaults{std::make_shared<SettingsStore>(settingsPath)};
        AnalyticsManager analyticsManager{std::make_shared<LocalAnalytics>(folder.path()),
                                          std::make_shared<FakeLogLibrary>()};
        AdjustManager manager{userDefaults, analyticsManager, std::make_shared<LocalAttribution>(folder.path())};
        use(manager);
    };

    launch([](AdjustManager& manager) {
        manager.track(AdjustEvent::makeBabyButton);
        manager.handleTrackingAuthorization(3, [](bool) {});
    });
    launch([](AdjustManager& manager) { manager.track(AdjustEvent::makeBabyButton); });

    std::vector<QString> tokens;
    for (const auto& line : linesOf(QDir(folder.path()).filePath("attribution.jsonl"), "event")) {
        tokens.push_back(QString::fromStdString(line.value("token", "")));
    }
    const auto tokensOf = AdjustEventTokens::of;
    // The first launch contributes three tokens: first-time and ordinary for makeBabyButton, then
    // trackingAllow for status 3. The second adds only the ordinary token, because the first time
    // was read back from the settings.
    EXPECT_EQ(tokens, (std::vector<QString>{*tokensOf(AdjustEvent::makeBabyButton).firstTimeToken,
                                            tokensOf(AdjustEvent::makeBabyButton).token,
                                            tokensOf(AdjustEvent::trackingAllow).token,
                                            tokensOf(AdjustEvent::makeBabyButton).token}));
    const auto events = linesOf(QDir(folder.path()).filePath("analytics.jsonl"), "event");
    // Three calls reached the managers but only the tracking answer is an analytics event. The
    // assertion also stops the test before events[0] is read from an empty list.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].value("name", ""), "trackingAlertAuthorized");
}

} // namespace
} // namespace AdjustManagerTests
