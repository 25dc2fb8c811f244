/*
 * Checks how the remote config service fetches, activates and reads its values, over a local file
 * as well as a fake source. A fetch brings in remote values, activation makes them the ones the
 * getters read, and the built-in defaults stand behind them. The getters turn a stored value into
 * a text, flag, number or list, and values of the wrong kind are logged. The later tests follow
 * the fetched flag and the delegate, which react to activations and to announcements that arrive
 * over the main queue.
 */
#include "Fakes/FakeConsole.h"
#include "Fakes/FakePlatform.h"
#include "Fakes/FakeRemoteConfigSource.h"
#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/Resources.h"
#include "Platform/LocalBackend/LocalRemoteConfigSource.h"
#include "Services/RemoteConfigService.h"
#include "Services/ServiceError.h"
#include "TestSupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace RemoteConfigServiceTests {
namespace {

// Counts its calls, so that a test can tell one update from several or none and can wait for a
// given number.
class CountingDelegate final : public RemoteConfigServiceDelegate {
public:
    void remoteConfigDidUpdate() override { ++updates; }
    int updates = 0;
};

struct FetchOutcome {
    bool success = false;
    std::optional<AnyError> error;
};

// Starts a fetch, runs the main queue until its completion has been called, and then for another
// 20 ms to catch a second call. markFetched is passed on unchanged and decides whether a success
// may set the service's fetched flag.
FetchOutcome fetchAndActivate(RemoteConfigService& service, bool markFetched)
{
    std::optional<FetchOutcome> outcome;
    int calls = 0;
    service.fetchAndActivate(markFetched, [&](bool success, std::optional<AnyError> error) {
        ++calls;
        outcome = FetchOutcome{success, std::move(error)};
    });
    EXPECT_TRUE(runMainQueueUntil([&] { return outcome.has_value(); }));
    runMainQueueFor(std::chrono::milliseconds(20));
    EXPECT_EQ(calls, 1) << "the completion is called once";
    return *outcome;
}

// Ties the built-in defaults to the list of keys below. Each listed key must have a default, and
// the equal counts then rule out a default that is not on the list. A new key has to be added in
// both places.
TEST(DefaultConfigTest, GivesEveryKeyTheSystemReadsADefault)
{
    const auto defaults = parseRemoteConfigDocument(Resources::data(RemoteConfigService::defaultsResource));
    ASSERT_TRUE(defaults.has_value()) << defaults.error().toStdString();
    const QStringList keysRead{"json_celebrity_version",
                               "highlighted_celebrities",
                               "backend_ml_model_name",
                               "special_event_name",
                               "proba_baby_is_male",
                               "show_badge_on_history",
                               "tab_bar_enabled",
                               "hours_to_enable_ads",
                               "abtest_experiment_name",
                               "abtest_experiment_variant",
                               "abtest_experiment_name_beta",
                               "abtest_experiment_variant_beta",
                               "abtest_experiment_name_ceta",
                               "abtest_experiment_variant_ceta",
                               "support_email",
                               "show_idfa_popup",
                               "is_family_mode_enabled",
                               "allow_gender_change_for_premium",
                               "sharing_socials"};
    EXPECT_EQ(QStringList(defaults->keys()).size(), keysRead.size()) << "no key that nothing reads";
    for (const QString& key : keysRead) {
        EXPECT_TRUE(defaults->contains(key)) << key.toStdString();
    }
    EXPECT_NE(defaults->value("backend_ml_model_name"), "legacy") << "picture descriptions stay on";
}

// The getters over the built-in defaults, the values of the local remote-config file as the next start
// reads them, and JSON values that do not decode.
struct GetterCase {
    // Becomes the last part of the test's name, so it must be unique within the table and made of
    // letters, digits and underscores.
    const char* name;
    const char* defaults;   // null: the built-in DefaultConfig
    const char* remoteFile; // null: no file
    const char* key;
    // What string() gives for the key; data() has to give the same text as UTF-8.
    QString text;
    // What boolean() gives for the key. A number other than zero reads as true, such as 50 or 2.9,
    // and an empty text reads as false.
    bool flag;
    // What integer() gives for the key: 0 for a text that is not a number, such as "true", and 2
    // for 2.9, as the fraction is cut off.
    qint64 number;
    // Both lists are read in each row, whatever its key is. A row that does not touch them expects
    // the built-in lists.
    QStringList highlighted;
    QStringList socials;
};

class RemoteConfigGetterTest : public testing::TestWithParam<GetterCase> {};

TEST_P(RemoteConfigGetterTest, ReadsTheActiveValueElseTheDefaultElseTheStaticValue)
{
    const GetterCase& row = GetParam();
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("remote-config.json");
    // In a row without a file the path leads to nothing, and the fetch below must succeed all the
    // same.
    if (row.remoteFile != nullptr) {
        ASSERT_TRUE(FileSystem::writeAtomically(path, row.remoteFile).has_value());
    }
    auto source = std::make_shared<LocalRemoteConfigSource>(path);
    RemoteConfigService service(source, std::make_shared<FakeConsole>());
    // The service installs the built-in defaults when it is made. A row's own defaults have to be
    // set after that, or they would be replaced.
    if (row.defaults != nullptr) {
        source->setDefaults(*parseRemoteConfigDocument(row.defaults));
    }

    EXPECT_TRUE(fetchAndActivate(service, true).success);

    EXPECT_EQ(service.string(row.key), row.text);
    EXPECT_EQ(service.boolean(row.key), row.flag);
    EXPECT_EQ(service.integer(row.key), row.number);
    EXPECT_EQ(service.data(row.key), row.text.toUtf8());
    EXPECT_EQ(service.highlightedCelebrities(), row.highlighted);
    EXPECT_EQ(service.sharingSocials(), row.socials);
}

// The built-in default of sharing_socials.
const QStringList allSocials{"instagram", "snapchat", "tiktok"};
// What sharingSocials() falls back to when the value is missing, empty or not a list of texts.
const QStringList onlyInstagram{"instagram"};
// The highlighted celebrities of the bundled catalogue.
const QStringList bundledHighlighted{"Mira Solenne", "Theo Brandvik", "Zoë Marchetti"};

// In remoteOverDefault the 80 from the file takes the place of the default 50 and reads as "80",
// true and 80. A list may come as a JSON array or as a text that holds one, as the two lists of
// that row show. An unreadable or empty remote list does not bring back the built-in one: the
// highlighted names are then empty, and the socials are just instagram. An empty object as
// defaults takes the built-in values away, which leaves only the getters' own fallbacks.
INSTANTIATE_TEST_SUITE_P(
    Values, RemoteConfigGetterTest,
    testing::Values(GetterCase{"builtInDefaults", nullptr, nullptr, "proba_baby_is_male", "50", true, 50,
                               bundledHighlighted, allSocials},
                    GetterCase{"builtInFlag", nullptr, nullptr, "tab_bar_enabled", "true", true, 0, bundledHighlighted,
                               allSocials},
                    GetterCase{"remoteOverDefault",
                               nullptr,
                               R"({"proba_baby_is_male": 80, "highlighted_celebrities": ["Ada", "Bo"],
                       "sharing_socials": "[\"tiktok\"]"})",
                               "proba_baby_is_male",
                               "80",
                               true,
                               80,
                               {"Ada", "Bo"},
                               {"tiktok"}},
                    GetterCase{"remoteFlagOff", nullptr, R"({"tab_bar_enabled": false})", "tab_bar_enabled", "false",
                               false, 0, bundledHighlighted, allSocials},
                    GetterCase{"fractionReadAsInteger", nullptr, R"({"hours_to_enable_ads": 2.9})",
                               "hours_to_enable_ads", "2.9", true, 2, bundledHighlighted, allSocials},
                    GetterCase{"keyInNeitherPlace", R"({})", nullptr, "support_email", "", false, 0, {}, onlyInstagram},
                    GetterCase{"textNotJson",
                               R"({})",
                               R"({"highlighted_celebrities": "Ada, Bo", "sharing_socials": "instagram, tiktok"})",
                               "special_event_name",
                               "",
                               false,
                               0,
                               {},
                               onlyInstagram},
                    GetterCase{"emptyLists",
                               nullptr,
                               R"({"highlighted_celebrities": [], "sharing_socials": []})",
                               "special_event_name",
                               "",
                               false,
                               0,
                               {},
                               onlyInstagram},
                    GetterCase{"listsOfAnotherShape",
                               nullptr,
                               R"({"highlighted_celebrities": [1, 2], "sharing_socials": {"a": "instagram"}})",
                               "special_event_name",
                               "",
                               false,
                               0,
                               {},
                               onlyInstagram}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A fetch that fails after one that worked must not take away what the first one activated.
TEST(RemoteConfigServiceTest, AFailedFetchKeepsTheValuesActiveBeforeAndIsPrinted)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("remote-config.json");
    const auto console = std::make_shared<FakeConsole>();
    RemoteConfigService service(std::make_shared<LocalRemoteConfigSource>(path), console);
    // The source was given only the path, and the file is written afterwards. Its content is read
    // when a fetch runs, so rewriting it between two fetches changes what the second one finds.
    ASSERT_TRUE(FileSystem::writeAtomically(path, R"({"support_email": "first@example.org"})").has_value());
    ASSERT_TRUE(fetchAndActivate(service, true).success);

    // The text breaks off inside a string, so it is not a complete JSON document and cannot be
    // parsed.
    ASSERT_TRUE(FileSystem::writeAtomically(path, R"({"support_email": "second@exa)").has_value());
    const FetchOutcome outcome = fetchAndActivate(service, true);

    EXPECT_FALSE(outcome.success);
    ASSERT_TRUE(outcome.error.has_value());
    // The whole list is compared, so this also shows that the successful fetch before it printed
    // nothing.
    EXPECT_EQ(console->printed(), QStringList{outcome.error->localizedDescription()});
    EXPECT_EQ(service.string("support_email"), "first@example.org");
}

// One remote value that is of the wrong kind or out of range, the log line it has to cause and how
// the getters read it all the same.
struct WrongValueCase {
    const char* name;
    const char* remote;
    // What the log line names; empty when no line is written.
    QString logged;
    const char* key;
    // Logging does not correct a value: 250 is outside the range of a percentage and still reads
    // as 250.
    qint64 readsAsInteger;
    bool readsAsFlag;
};

class RemoteConfigWrongValueTest : public testing::TestWithParam<WrongValueCase> {};

// Uses the fake source, which is given its remote values directly, so no file takes part. The
// row's text need only be contained in the message, so a row may give just the part it cares
// about.
TEST_P(RemoteConfigWrongValueTest, AValueOfAnotherKindOrOutOfRangeIsLoggedOnceAndReadsAsBefore)
{
    const WrongValueCase& row = GetParam();
    const auto source = std::make_shared<FakeRemoteConfigSource>();
    RemoteConfigService service(source, std::make_shared<FakeConsole>());
    source->remote = *parseRemoteConfigDocument(row.remote);
    // The log is shared between tests. It is emptied after the service is made, so that only lines
    // from the two fetches are counted.
    FakePlatform::shared().logLibrary->clear();

    ASSERT_TRUE(fetchAndActivate(service, true).success);
    ASSERT_TRUE(fetchAndActivate(service, true).success) << "the same values again are not logged again";

    const auto messages = FakePlatform::shared().logLibrary->messages();
    if (row.logged.isEmpty()) {
        // front() is reached only when the expectation fails, and there is a message to show in
        // that case.
        EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
    } else {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages.front().contains(row.logged)) << messages.front().toStdString();
    }
    EXPECT_EQ(service.integer(row.key), row.readsAsInteger);
    EXPECT_EQ(service.boolean(row.key), row.readsAsFlag);
}

// The first row holds values that must pass without a line: "yes" counts as a flag, 100 is still
// inside the range, and the text "12" counts as an integer. In listOfAnotherKind the 3 is no list,
// yet the same key reads as the integer 3 and as true. For negativeChance, -5 is kept as it is and
// reads as true because it is not zero.
INSTANTIATE_TEST_SUITE_P(
    Table, RemoteConfigWrongValueTest,
    testing::Values(
        WrongValueCase{"soundValues",
                       R"({"tab_bar_enabled": "yes", "proba_baby_is_male": 100, "hours_to_enable_ads": "12"})", "",
                       "proba_baby_is_male", 100, true},
        WrongValueCase{"flagOfAnotherKind", R"({"tab_bar_enabled": "maybe"})",
                       R"("tab_bar_enabled" is "maybe", not a flag; it reads as false)", "tab_bar_enabled", 0, false},
        WrongValueCase{"integerOfAnotherKind", R"({"hours_to_enable_ads": [1]})",
                       R"("hours_to_enable_ads" is "[1]", not an integer; it reads as 0)", "hours_to_enable_ads", 0,
                       false},
        WrongValueCase{"fractionForAnInteger", R"({"hours_to_enable_ads": 2.5})",
                       R"("hours_to_enable_ads" is "2.5", not an integer; it reads as 2)", "hours_to_enable_ads", 2,
                       true},
        WrongValueCase{"listOfAnotherKind", R"({"sharing_socials": 3})",
                       R"("sharing_socials" is "3", not a JSON list of texts; it reads as ["instagram"])",
                       "sharing_socials", 3, true},
        WrongValueCase{"negativeChance", R"({"proba_baby_is_male": -5})",
                       R"("proba_baby_is_male" is -5, outside 0 to 100; below 0 every drawn baby is a girl)",
                       "proba_baby_is_male", -5, true},
        WrongValueCase{"chanceAbove100", R"({"proba_baby_is_male": 250})", R"("proba_baby_is_male" is 250)",
                       "proba_baby_is_male", 250, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(RemoteConfigServiceTest, AnOversizedFileIsAFailedFetchAndTheDefaultsStay)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("remote-config.json");
    // The padding alone is as long as the limit, so the JSON in front of it takes the file over.
    // Spaces after a JSON document are allowed, which leaves the size as the only reason to refuse
    // the file.
    const QByteArray padding(LocalRemoteConfigSource::maxFileBytes, ' ');
    ASSERT_TRUE(FileSystem::writeAtomically(path, R"({"support_email": "big@example.org"})" + padding).has_value());
    const auto console = std::make_shared<FakeConsole>();
    RemoteConfigService service(std::make_shared<LocalRemoteConfigSource>(path), console);
    FakePlatform::shared().logLibrary->clear();

    const FetchOutcome outcome = fetchAndActivate(service, true);

    EXPECT_FALSE(outcome.success);
    // The file names another address, so reading the built-in one shows that nothing from the file
    // was activated.
    EXPECT_EQ(service.string("support_email"), "support@corvel.example");
    const auto messages = FakePlatform::shared().logLibrary->messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages.front().contains("larger than 4 MiB")) << messages.front().toStdString();
}

class RemoteConfigServiceFlagTest : public testing::Test {
protected:
    std::shared_ptr<FakeRemoteConfigSource> source = std::make_shared<FakeRemoteConfigSource>();
    std::shared_ptr<FakeConsole> console = std::make_shared<FakeConsole>();
    RemoteConfigService service{source, console};
    // Held by the fixture, so that a test can drop it with reset() while the service is still
    // running.
    std::shared_ptr<CountingDelegate> delegate = std::make_shared<CountingDelegate>();
    // Counts the changes of the fetched flag, not the updates, so it stays at 1 when further
    // fetches find the flag already set.
    QSignalSpy changes{&service, &RemoteConfigService::initRemoteConfigFetchedChanged};

    void SetUp() override { service.setDelegate(delegate); }
};

// The one unmarked and two marked fetches give three updates in all. The flag stays false after
// the unmarked one, turns true at the first marked one and has nothing left to change at the
// second.
TEST_F(RemoteConfigServiceFlagTest, OnlyAMarkedSuccessfulFetchSetsTheFlagAndEachActivationTellsTheDelegate)
{
    EXPECT_FALSE(service.initRemoteConfigFetched());
    EXPECT_FALSE(source->defaults.isEmpty()) << "the built-in defaults are installed";

    source->remote = {{"special_event_name", "winter"}};
    EXPECT_TRUE(fetchAndActivate(service, false).success);
    EXPECT_FALSE(service.initRemoteConfigFetched());
    EXPECT_EQ(delegate->updates, 1);
    EXPECT_EQ(service.string("special_event_name"), "winter");

    EXPECT_TRUE(fetchAndActivate(service, true).success);
    EXPECT_TRUE(service.initRemoteConfigFetched());
    EXPECT_TRUE(fetchAndActivate(service, true).success);
    EXPECT_EQ(delegate->updates, 3);
    EXPECT_EQ(changes.count(), 1) << "the flag turns true once";
    EXPECT_TRUE(console->printed().isEmpty());
}

// Lets the fetch fail first and then the activation. A value is made active beforehand, so that
// there is something to lose: "after" must not become readable in either case, not even when it
// was fetched and only its activation failed.
TEST_F(RemoteConfigServiceFlagTest, FailedFetchOrActivationReportsTheErrorAndChangesNothing)
{
    source->active = {{"special_event_name", "before"}};
    source->remote = {{"special_event_name", "after"}};
    const AnyError offline = ServiceError::custom("The Internet connection appears to be offline.");
    // Each error is taken back at the end of its round, so that only one of the two stages fails
    // at a time.
    for (auto* failure : {&source->fetchError, &source->activationError}) {
        *failure = offline;
        const FetchOutcome outcome = fetchAndActivate(service, true);
        *failure = std::nullopt;

        EXPECT_FALSE(outcome.success);
        EXPECT_EQ(outcome.error, offline);
    }
    // One line for each of the two failures, with the same text as both use the same error.
    EXPECT_EQ(console->printed(), (QStringList{offline.localizedDescription(), offline.localizedDescription()}));
    EXPECT_FALSE(service.initRemoteConfigFetched());
    EXPECT_EQ(delegate->updates, 0);
    EXPECT_EQ(service.string("special_event_name"), "before");
}

// An announcement sets the flag and tells the delegate whether it brings news of values or an
// error. It does not make the new values readable; that takes a later fetchAndActivate.
TEST_F(RemoteConfigServiceFlagTest, AnyAnnouncementSetsTheFlagAndTellsTheDelegateWithoutActivating)
{
    source->remote = {{"special_event_name", "announced"}};
    source->announce(std::unexpected(AnyError(ServiceError::custom("stream closed"))));
    ASSERT_TRUE(runMainQueueUntil([&] { return delegate->updates == 1; }));
    EXPECT_TRUE(service.initRemoteConfigFetched());

    source->announce();
    ASSERT_TRUE(runMainQueueUntil([&] { return delegate->updates == 2; }));
    // The built-in default of this key is empty, so an empty text means that the announced value
    // is not active yet.
    EXPECT_EQ(service.string("special_event_name"), "") << "announced values wait for the next activation";
    EXPECT_EQ(changes.count(), 1);
}

// The fetch is not marked, so it cannot set the flag itself. Its completion arrives over the main
// queue, which leaves room for the announcement to be handled first although it is made second.
TEST_F(RemoteConfigServiceFlagTest, AnAnnouncementBeforeTheStartUpFetchEndsSetsTheFlag)
{
    std::optional<bool> success;
    // The flag is checked inside the completion because the order matters: after the wait below,
    // it would no longer show which of the two came first.
    service.fetchAndActivate(false, [&](bool succeeded, std::optional<AnyError>) {
        EXPECT_TRUE(service.initRemoteConfigFetched()) << "set by the announcement that came first";
        success = succeeded;
    });
    source->announce();
    ASSERT_TRUE(runMainQueueUntil([&] { return success.has_value(); }));
    EXPECT_TRUE(*success);
}

// The fetch and the announcement both reach the point where the delegate would be told. With the
// delegate gone, both must still run to their end and leave the flag set.
TEST_F(RemoteConfigServiceFlagTest, ADelegateThatHasGoneAwayIsSkipped)
{
    delegate.reset();
    EXPECT_TRUE(fetchAndActivate(service, true).success);
    source->announce();
    // There is no delegate whose count could be waited for, so the queue runs for a fixed time to
    // let the announcement be handled.
    runMainQueueFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(service.initRemoteConfigFetched());
}

TEST(RemoteConfigServiceLifetimeTest, TheListenerGoesWithTheServiceAndAPendingFetchStillCompletes)
{
    auto source = std::make_shared<FakeRemoteConfigSource>();
    // Declared outside the inner block because the completion writes to it after the service has
    // been destroyed.
    std::optional<bool> success;
    {
        RemoteConfigService service(source, std::make_shared<FakeConsole>());
        // The service starts listening as soon as it is made, with one listener.
        EXPECT_EQ(source->listeners.size(), 1u);
        service.fetchAndActivate(true, [&](bool succeeded, std::optional<AnyError>) { success = succeeded; });
    }
    // The listener has to be gone by now, or a later announcement would call into a destroyed
    // service. The fetch is still under way at this point, and its completion has to come without
    // the service.
    EXPECT_TRUE(source->listeners.empty());
    ASSERT_TRUE(runMainQueueUntil([&] { return success.has_value(); }));
    EXPECT_TRUE(*success);
}

} // namespace
} // namespace RemoteConfigServiceTests
