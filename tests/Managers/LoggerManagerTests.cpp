/*
 * Feeds LoggerManager a fake log library and a fake crash reporter and checks that one log call
 * reaches both, as an error line and as a non-fatal record. A table of paths covers how the
 * record's domain is derived from the file, and a separate test covers the overload that takes the
 * place from its caller. Each test builds its own fakes, so the counts start at zero.
 */
#include "Fakes/FakeCrashReporter.h"
#include "Fakes/FakeLogLibrary.h"
#include "Managers/LoggerManager.h"
#include "Support/CaseName.h"

#include <gtest/gtest.h>

namespace LoggerManagerTests {
namespace {

struct DomainCase {
    const char* file;
    // The last non-empty path component, extension kept: "src/Managers/FilesManager.cpp/" gives
    // "FilesManager.cpp". "/" and "" have no such component and give the fixed fallback text.
    const char* expectedDomain;
};

class LoggerManagerDomainTest : public testing::TestWithParam<DomainCase> {};

TEST_P(LoggerManagerDomainTest, RecordsNonFatalErrorWithFileNameAsDomain)
{
    auto logLibrary = std::make_shared<FakeLogLibrary>();
    auto crashReporter = std::make_shared<FakeCrashReporter>();
    LoggerManager manager(logLibrary, crashReporter);

    manager.log("Cannot save", GetParam().file, "retrieveURL(for:fileExtension:)", 105);

    ASSERT_EQ(crashReporter->records().size(), 1u);
    const ReportedError record = crashReporter->records().front();
    EXPECT_EQ(record.domain, GetParam().expectedDomain);
    EXPECT_EQ(record.code, -1001);
    // The function text and the line number, joined by a colon.
    EXPECT_EQ(record.userInfo.value(ReportedError::descriptionKey), "retrieveURL(for:fileExtension:):105");
    EXPECT_EQ(record.userInfo.value(ReportedError::failureReasonKey), "Cannot save");
    EXPECT_EQ(record.userInfo.size(), 2);

    ASSERT_EQ(logLibrary->lines().size(), 1u);
    const auto line = logLibrary->lines().front();
    EXPECT_EQ(line.level, LogLevel::error);
    EXPECT_EQ(line.message, "Cannot save");
    // The log line keeps the path as given; only the record's domain is shortened.
    EXPECT_EQ(line.location.file, GetParam().file);
    EXPECT_EQ(line.location.line, 105);
}

INSTANTIATE_TEST_SUITE_P(Files, LoggerManagerDomainTest,
                         testing::Values(DomainCase{"/a/b/FilesManager", "FilesManager"},
                                         DomainCase{"src/Managers/FilesManager.cpp/", "FilesManager.cpp"},
                                         DomainCase{"FilesManager.cpp", "FilesManager.cpp"},
                                         DomainCase{"/", "Unable_to_find_file"}, DomainCase{"", "Unable_to_find_file"}),
                         [](const auto& testInfo) { return caseName(testInfo.param.file); });

TEST(LoggerManagerTest, SourceLocationOverloadPassesTheCallersPlace)
{
    auto logLibrary = std::make_shared<FakeLogLibrary>();
    auto crashReporter = std::make_shared<FakeCrashReporter>();
    LoggerManager manager(logLibrary, crashReporter);

    // Must stay directly above the log call, since the expected number is this line plus one.
    const int line = __LINE__ + 1;
    manager.log("here");

    ASSERT_EQ(crashReporter->records().size(), 1u);
    // The domain is this source file's own name, so renaming the file changes the expected text.
    EXPECT_EQ(crashReporter->records().front().domain, "LoggerManagerTests.cpp");
    EXPECT_TRUE(crashReporter->records()
                    .front()
                    .userInfo.value(ReportedError::descriptionKey)
                    .endsWith(":" + QString::number(line)));
}

} // namespace
} // namespace LoggerManagerTests
