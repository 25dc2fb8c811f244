/*
 * Checks that Logger sends an error to the outputs named in the call and leaves the others alone.
 * The console and the crash reporter are fakes that collect entries, while the alert output is
 * seen through alertError and its change signal. The signal spies are created before logging
 * because they count only what is emitted afterwards.
 */
#include "Fakes/FakeConsole.h"
#include "Fakes/FakeCrashReporter.h"
#include "Managers/Logger.h"
#include "Services/ServiceError.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace LoggerTests {
namespace {

class LoggerTest : public testing::Test {
protected:
    // The fakes are declared before the logger, which receives them when it is built.
    std::shared_ptr<FakeConsole> console = std::make_shared<FakeConsole>();
    std::shared_ptr<FakeCrashReporter> crashReporter = std::make_shared<FakeCrashReporter>();
    Logger logger{console, crashReporter};
};

TEST_F(LoggerTest, AlertOutputOnlyPublishesTheError)
{
    QSignalSpy changes(&logger, &Logger::alertErrorChanged);

    logger.log(ServiceError::custom("Theme failed"), {Logger::Output::alert});

    ASSERT_TRUE(logger.alertError().has_value());
    EXPECT_EQ(logger.alertError()->localizedDescription(), "Theme failed");
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(console->errors().isEmpty());
    EXPECT_TRUE(crashReporter->records().empty());
}

TEST_F(LoggerTest, ConsoleAndCrashlyticsLeaveTheAlertAlone)
{
    QSignalSpy changes(&logger, &Logger::alertErrorChanged);

    logger.log(ServiceError::cloudFunctionFailed(), {Logger::Output::console, Logger::Output::crashlytics});

    EXPECT_EQ(console->errors().size(), 1);
    EXPECT_TRUE(console->errors().front().contains("The server could not perform that operation"));
    ASSERT_EQ(crashReporter->records().size(), 1u);
    EXPECT_EQ(crashReporter->records().front().domain, "corvel.ServiceError");
    EXPECT_TRUE(crashReporter->records().front().userInfo.isEmpty());
    EXPECT_FALSE(logger.alertError().has_value());
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(LoggerTest, RepeatedOutputsActAgainAndEmptyListDoesNothing)
{
    QSignalSpy changes(&logger, &Logger::alertErrorChanged);

    // An empty list is valid input and means no output, so the alert does not change.
    logger.log(ServiceError::custom("first"), {});
    EXPECT_EQ(changes.count(), 0);

    // The list is worked through entry by entry, not as a set: crashlytics named twice gives two
    // records, alert named once gives one change.
    logger.log(ServiceError::custom("second"),
               {Logger::Output::crashlytics, Logger::Output::alert, Logger::Output::crashlytics});
    EXPECT_EQ(crashReporter->records().size(), 2u);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(logger.alertError()->localizedDescription(), "second");
}

TEST_F(LoggerTest, DisabledSystemLogSkipsTheConsoleEntry)
{
    // Switched off after the logger was built, so the setting has to take effect at the time of
    // logging.
    console->errorLoggingEnabled = false;
    logger.log(ServiceError::unavailableCloudFunction(), {Logger::Output::console});
    EXPECT_TRUE(console->errors().isEmpty());
}

} // namespace
} // namespace LoggerTests
