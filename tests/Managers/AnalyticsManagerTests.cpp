/*
 * Drives a manager that forwards analytics calls to an SDK fake and writes log lines beside some
 * of them. Each test gets a new fixture, so what the two fakes have recorded starts out empty. The
 * tests call the manager and then compare the fakes' recordings: messages and source locations on
 * the log side, events, user ids and properties on the analytics side.
 */
#include "Fakes/FakeAnalytics.h"
#include "Fakes/FakeLogLibrary.h"
#include "Managers/AnalyticsManager.h"

#include <gtest/gtest.h>

namespace AnalyticsManagerTests {
namespace {

class AnalyticsManagerTest : public testing::Test {
protected:
    std::shared_ptr<FakeAnalytics> analytics = std::make_shared<FakeAnalytics>();
    std::shared_ptr<FakeLogLibrary> log = std::make_shared<FakeLogLibrary>();
    // Declared after the two fakes, because members are initialised in declaration order and the
    // manager is built from both.
    AnalyticsManager manager{analytics, log};
};

TEST_F(AnalyticsManagerTest, SendLogsTheLineAndKeepsAbsentPropertiesAbsent)
{
    manager.send("splash_screen");
    manager.send("authSigninError", nlohmann::json{{"data", "offline"}});
    manager.send("home_tab", nlohmann::json::object());

    EXPECT_EQ(log->messages(),
              (std::vector<QString>{"Sending - splash_screen: [:]",
                                    "Sending - authSigninError: [\"data\": \"offline\"]", "Sending - home_tab: [:]"}));
    const auto events = analytics->events();
    ASSERT_EQ(events.size(), 3u);
    // A call without properties logs the same [:] as one with an empty object, so only the
    // recorded event can tell the two apart.
    EXPECT_FALSE(events[0].parameters.has_value());
    EXPECT_EQ(events[1].parameters, (nlohmann::json{{"data", "offline"}}));
    EXPECT_EQ(events[2].parameters, nlohmann::json::object()) << "an empty dictionary is not absent";
}

TEST_F(AnalyticsManagerTest, TheLogLinesCarryTheManagersOwnSourceLocation)
{
    manager.send("splash_screen");
    manager.unifyIdentity("user-42");

    const auto lines = log->lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) {
        EXPECT_TRUE(line.location.file.endsWith("Managers/AnalyticsManager.cpp")) << line.location.file.toStdString();
        EXPECT_GT(line.location.line, 0);
    }
    EXPECT_TRUE(lines[0].location.function.contains("send"));
    EXPECT_TRUE(lines[1].location.function.contains("unifyIdentity"));
}

TEST_F(AnalyticsManagerTest, IdentityAndUserPropertiesReachTheSdkInOrder)
{
    manager.unifyIdentity("user-42");
    // An empty set leaves no trace, and the filled one below reaches the SDK without a log line.
    manager.setUserProperties({});
    manager.setUserProperties({{"ab_name", "onboarding"}, {"ab_variant", "b"}});

    EXPECT_EQ(log->messages(), std::vector<QString>{"Unifying identity for ROI with id: user-42"});
    EXPECT_EQ(analytics->userIds(), std::vector<QString>{"user-42"});
    EXPECT_EQ(analytics->userProperties(),
              (std::vector<std::pair<QString, QString>>{{"ab_name", "onboarding"}, {"ab_variant", "b"}}));
}

} // namespace
} // namespace AnalyticsManagerTests
