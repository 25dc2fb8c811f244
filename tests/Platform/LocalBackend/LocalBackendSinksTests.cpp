#include "Fakes/FakePlatform.h"
#include "Platform/Foundation/JsonLinesFile.h"
#include "Platform/LocalBackend/LocalAnalytics.h"
#include "Platform/LocalBackend/LocalAuthentication.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace LocalBackendSinksTests {
namespace {

std::vector<nlohmann::json> readLines(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<nlohmann::json> lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty()) {
            lines.push_back(nlohmann::json::parse(line.toStdString()));
        }
    }
    return lines;
}

TEST(JsonLinesFileTest, ConcurrentAppendsKeepEveryLineWhole)
{
    QTemporaryDir folder;
    JsonLinesFile file(QDir(folder.path()).filePath("events.jsonl"));
    constexpr int threadCount = 8;
    constexpr int linesPerThread = 200;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int thread = 0; thread < threadCount; ++thread) {
        threads.emplace_back(QThread::create([&file, thread] {
            for (int line = 0; line < linesPerThread; ++line) {
                file.append({{"thread", thread}, {"line", line}, {"padding", std::string(300, 'x')}});
            }
        }));
        threads.back()->start();
    }
    for (auto& thread : threads) {
        thread->wait();
    }

    const auto lines = readLines(file.path());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(threadCount * linesPerThread));
    std::vector<int> nextLine(threadCount, 0);
    for (const auto& line : lines) {
        const int thread = line["thread"];
        EXPECT_EQ(line["line"], nextLine[thread]++) << "each thread's lines stay in order";
    }
}

TEST(LocalAnalyticsTest, EventsAreAppendedAndTheInstanceIdIsKept)
{
    QTemporaryDir folder;
    std::optional<QString> firstId;
    {
        LocalAnalytics analytics(folder.path());
        firstId = analytics.appInstanceId();
        analytics.logEvent("splash_screen", std::nullopt);
        analytics.logEvent("authSigninError", nlohmann::json{{"data", "offline"}});
        analytics.setUserProperty("ab_name", "onboarding");
    }
    ASSERT_TRUE(firstId.has_value());
    EXPECT_EQ(LocalAnalytics(folder.path()).appInstanceId(), firstId);

    const auto lines = readLines(QDir(folder.path()).filePath("analytics.jsonl"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "splash_screen");
    EXPECT_FALSE(lines[0].contains("parameters")) << "absent parameters stay absent";
    EXPECT_EQ(lines[1]["parameters"], (nlohmann::json{{"data", "offline"}}));
    EXPECT_EQ(lines[2]["kind"], "user_property");
}

TEST(LocalAuthenticationTest, AnonymousUserPersistsAndListenersHearTheSignIn)
{
    QTemporaryDir folder;
    const QString statePath = QDir(folder.path()).filePath("auth.json");
    std::optional<AuthUser> signedIn;
    {
        LocalAuthentication authentication(statePath);
        EXPECT_FALSE(authentication.currentUser().has_value());
        std::vector<std::optional<AuthUser>> states;
        auto registration = authentication.addStateListener([&](const auto& user) { states.push_back(user); });
        authentication.signInAnonymously([&](auto result) { signedIn = result.value(); });

        ASSERT_TRUE(runMainQueueUntil([&] { return signedIn.has_value() && states.size() == 2; }));
        EXPECT_EQ(states.front(), std::nullopt) << "the current state comes first";
        EXPECT_EQ(states.back(), signedIn);
        registration.remove();
    }
    LocalAuthentication relaunched(statePath);
    EXPECT_EQ(relaunched.currentUser(), signedIn);

    std::optional<AuthUser> again;
    relaunched.signInAnonymously([&](auto result) { again = result.value(); });
    ASSERT_TRUE(runMainQueueUntil([&] { return again.has_value(); }));
    EXPECT_EQ(again, signedIn);
}

struct UnreadableAccountCase {
    const char* name;
    QByteArray contents;
};

class UnreadableAccountFileTest : public testing::TestWithParam<UnreadableAccountCase> {};

TEST_P(UnreadableAccountFileTest, IsMovedAsideAndLoggedBeforeANewUserSignsIn)
{
    QTemporaryDir folder;
    const QString statePath = QDir(folder.path()).filePath("auth.json");
    {
        QFile file(statePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().contents);
    }
    FakePlatform::shared().logLibrary->clear();

    LocalAuthentication authentication(statePath);
    std::optional<AuthUser> signedIn;
    authentication.signInAnonymously([&](auto result) { signedIn = result.value(); });
    ASSERT_TRUE(runMainQueueUntil([&] { return signedIn.has_value(); }));

    QFile aside(statePath + ".corrupt");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << "the old user can still be found";
    EXPECT_EQ(aside.readAll(), GetParam().contents);
    const auto lines = FakePlatform::shared().logLibrary->lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].message.contains(statePath + ".corrupt")) << lines[0].message.toStdString();
    EXPECT_EQ(LocalAuthentication(statePath).currentUser(), signedIn) << "the new user is kept";
}

INSTANTIATE_TEST_SUITE_P(Unreadable, UnreadableAccountFileTest,
                         testing::Values(UnreadableAccountCase{"truncated", R"({"uid": "abc)"},
                                         UnreadableAccountCase{"empty", ""},
                                         UnreadableAccountCase{"noUid", R"({"user": "abc"})"},
                                         UnreadableAccountCase{"uidNotText", R"({"uid": 12})"},
                                         UnreadableAccountCase{"uidNotAnIdentifier", R"({"uid": "../abc"})"},
                                         UnreadableAccountCase{"nestedTooDeep", QByteArray(100'000, '[')}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(LocalAuthenticationTest, AccessGroupMustNameATeamAndAGroup)
{
    QTemporaryDir folder;
    LocalAuthentication authentication(QDir(folder.path()).filePath("auth.json"));
    EXPECT_TRUE(authentication.useUserAccessGroup("AB12CD34EF.com.Quarnet.corvel"));
    EXPECT_FALSE(authentication.useUserAccessGroup(""));
    EXPECT_FALSE(authentication.useUserAccessGroup("com.Quarnet.corvel"));
}

} // namespace
} // namespace LocalBackendSinksTests
