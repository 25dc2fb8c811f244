/*
 * Checks a configuration source that takes its values from a JSON file: how a single value reads
 * as flag, number and text, how a document becomes a set of values, and how these reach the
 * readers. A fetch takes in the file's content but leaves the answers of configValue as they were;
 * activate then lays the fetched values over the defaults. The fixture turns both callback calls
 * into plain ones by running the main queue until the answer is there. The later tests change the
 * file under a living source, block its reader and build a source on a worker thread.
 */
#include "Fakes/FakePlatform.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileSystem.h"
#include "Platform/LocalBackend/LocalRemoteConfigSource.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/stat.h>

namespace LocalRemoteConfigSourceTests {
namespace {

TEST(RemoteConfigValueTest, ReadsItsTextAsAFlagAndAsANumber)
{
    struct Case {
        const char* text;
        bool flag;
        double number;
    };
    // Flag and number are read independently of each other: "yes" is true yet 0 as a number, and
    // "-3" is true because it is a number other than 0. Case and surrounding spaces do not matter
    // to the flag. A number must fill the whole text, so "12abc" gives 0 and false, not 12 and
    // true.
    for (const Case& row : std::initializer_list<Case>{{"", false, 0},
                                                       {"true", true, 0},
                                                       {" TRUE ", true, 0},
                                                       {"yes", true, 0},
                                                       {"false", false, 0},
                                                       {"no", false, 0},
                                                       {"1", true, 1},
                                                       {"0", false, 0},
                                                       {"42.75", true, 42.75},
                                                       {"-3", true, -3},
                                                       {"12abc", false, 0},
                                                       {"[\"a\"]", false, 0}}) {
        const RemoteConfigValue value{QByteArray(row.text)};
        EXPECT_EQ(value.boolValue(), row.flag) << row.text;
        EXPECT_EQ(value.numberValue(), row.number) << row.text;
        // The text comes back untouched, so " TRUE " keeps the spaces that the flag ignores.
        EXPECT_EQ(value.stringValue(), row.text);
    }
}

TEST(RemoteConfigDocumentTest, TakesTextsAsTheyAreAndOtherValuesAsTheirJsonText)
{
    const auto values = parseRemoteConfigDocument(
        R"({"text": "a \"b\"", "flag": false, "count": 7, "ratio": 0.5, "list": ["x", "y"], "json_text": "[1]"})");
    ASSERT_TRUE(values.has_value()) << values.error().toStdString();
    // The list loses the space after its comma because it is written out again as compact JSON.
    // After parsing, a real list and a text that holds JSON, such as "[1]", are both just text.
    EXPECT_EQ(*values, (RemoteConfigValues{{"text", "a \"b\""},
                                           {"flag", "false"},
                                           {"count", "7"},
                                           {"ratio", "0.5"},
                                           {"list", R"(["x","y"])"},
                                           {"json_text", "[1]"}}));
    // The last three are valid JSON but still refused: the root has to be an object, and one null
    // value fails the document as a whole instead of being skipped.
    for (const char* malformed : {"", "{", "[]", "\"text\"", R"({"key": null})"}) {
        EXPECT_FALSE(parseRemoteConfigDocument(malformed).has_value()) << malformed;
    }
}

class LocalRemoteConfigSourceTest : public testing::Test {
protected:
    void write(const QByteArray& document)
    {
        // The temporary folder starts without the LocalBackend folder, so it is made before the
        // file. A failed ASSERT here ends only this helper; the calling test goes on.
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(FileSystem::writeAtomically(path, document).has_value());
    }

    std::expected<void, AnyError> fetch(LocalRemoteConfigSource& source)
    {
        // The callback writes into this local, so the queue has to run until it has done so before
        // the call returns.
        std::optional<std::expected<void, AnyError>> result;
        source.fetch([&](std::expected<void, AnyError> fetched) { result = std::move(fetched); });
        EXPECT_TRUE(runMainQueueUntil([&] { return result.has_value(); }));
        return *result;
    }

    bool activate(LocalRemoteConfigSource& source)
    {
        std::optional<std::expected<bool, AnyError>> result;
        source.activate([&](std::expected<bool, AnyError> activated) { result = std::move(activated); });
        EXPECT_TRUE(runMainQueueUntil([&] { return result.has_value(); }));
        // True means that newly fetched values took effect. An activation that ends in an error
        // makes value() throw, which fails the test.
        return result->value();
    }

    // Declared before path, which is built from it: members are initialized in the order of their
    // declaration.
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("LocalBackend/remote-config.json");
};

TEST_F(LocalRemoteConfigSourceTest, FetchedValuesApplyOnlyAtActivationOverTheDefaults)
{
    LocalRemoteConfigSource source(path);
    source.setDefaults({{"a", "default a"}, {"b", "default b"}});
    write(R"({"a": "remote a"})");

    ASSERT_TRUE(fetch(source).has_value());
    EXPECT_EQ(source.configValue("a").stringValue(), "default a");
    EXPECT_TRUE(activate(source));
    EXPECT_EQ(source.configValue("a").stringValue(), "remote a");
    EXPECT_EQ(source.configValue("b").stringValue(), "default b");
    // A key found neither in the file nor in the defaults gives an empty value, not an error.
    EXPECT_EQ(source.configValue("c").dataValue(), QByteArray());
    EXPECT_FALSE(activate(source)) << "nothing newer was fetched";

    // Activation replaces the earlier remote values instead of merging into them. The fetch
    // without a file brings an empty set, which counts as newer, so "a" falls from "remote a" back
    // to "default a".
    QFile::remove(path);
    ASSERT_TRUE(fetch(source).has_value()) << "no file: the remote holds no values";
    EXPECT_TRUE(activate(source));
    EXPECT_EQ(source.configValue("a").stringValue(), "default a");
}

TEST_F(LocalRemoteConfigSourceTest, AMalformedFileIsAFailedFetch)
{
    LocalRemoteConfigSource source(path);
    write(R"({"a": "remote a")");
    // The fakes are shared by the whole process, so what earlier tests left in them goes before
    // the fetch.
    FakePlatform::shared().logLibrary->clear();
    FakePlatform::shared().crashReporter->clear();

    const auto fetched = fetch(source);

    ASSERT_FALSE(fetched.has_value());
    EXPECT_TRUE(fetched.error().localizedDescription().contains(path));
    // A failed fetch leaves nothing behind that an activation could apply.
    EXPECT_FALSE(activate(source));
    // The log file keeps the reason too, as a diagnostic of the platform, not a crash-reporter record.
    // (The change of the file may also be announced, and logged, by then.)
    const auto lines = FakePlatform::shared().logLibrary->lines();
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        EXPECT_EQ(line.level, LogLevel::error);
        EXPECT_TRUE(line.message.contains(path)) << line.message.toStdString();
    }
    EXPECT_TRUE(FakePlatform::shared().crashReporter->records().empty());
}

TEST_F(LocalRemoteConfigSourceTest, AnnouncesAChangeOfTheFileWhileRunning)
{
    write(R"({"a": "first"})");
    LocalRemoteConfigSource source(path);
    std::vector<std::expected<void, AnyError>> announcements;
    const int registration = source.addOnConfigUpdateListener(
        [&](std::expected<void, AnyError> update) { announcements.push_back(update); });

    write(R"({"a": "second"})");
    ASSERT_TRUE(runMainQueueUntil([&] { return announcements.size() == 1; }));
    EXPECT_TRUE(announcements[0].has_value());
    EXPECT_EQ(source.configValue("a").stringValue(), "") << "announced values wait for the next activation";
    EXPECT_TRUE(activate(source));
    EXPECT_EQ(source.configValue("a").stringValue(), "second");

    // Text that cannot be parsed is announced as well, as an error, so a listener hears of failed
    // updates too.
    write("not json");
    ASSERT_TRUE(runMainQueueUntil([&] { return announcements.size() == 2; }));
    EXPECT_FALSE(announcements[1].has_value());

    source.removeUpdateListener(registration);
    write(R"({"a": "third"})");
    // That nothing arrives cannot be waited for, so the queue runs for a fixed time in which a
    // third announcement would have shown up.
    runMainQueueFor(std::chrono::milliseconds(200));
    EXPECT_EQ(announcements.size(), 2u);
}

// A file that cannot be read yet (a pipe with no writer, which opens only once one comes) does not hold the
// constructor: the first read waits on the global queue instead.
TEST_F(LocalRemoteConfigSourceTest, TheConstructorDoesNotWaitForTheFile)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    std::atomic<bool> constructed = false;
    std::atomic<bool> writerGaveUpWaiting = false;
    // The writer lets any reader go, at the latest after a while, so a constructor that reads never hangs
    // the test; it only fails it.
    std::thread writer([&] {
        // At most 500 waits of 10 ms, so about 5 s, before the writer opens the pipe anyway.
        for (int waited = 0; !constructed && waited < 500; ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Noted before the open below, which itself blocks until someone opens the pipe for
        // reading.
        writerGaveUpWaiting = !constructed;
        QFile pipe(path);
        if (pipe.open(QIODevice::WriteOnly)) {
            pipe.write(R"({"a": "piped"})");
        }
    });

    {
        LocalRemoteConfigSource source(path);
        // Set before the join, as the writer waits for it. The join then ends only after the
        // source's background read has opened the pipe, which keeps the source alive for that
        // long.
        constructed = true;
        writer.join();
        // Gone before the main queue turns again: a write into the pipe is a change, whose read would wait
        // for a writer that never comes.
    }
    EXPECT_FALSE(writerGaveUpWaiting) << "the constructor read the file itself";
    QFile::remove(path);
}

TEST_F(LocalRemoteConfigSourceTest, BuiltOnAWorkerThreadStillAnnouncesFromTheMainQueue)
{
    std::unique_ptr<LocalRemoteConfigSource> source;
    // This thread has ended before the listener is added, so the announcements cannot depend on an
    // event loop of its own.
    std::thread([&] { source = std::make_unique<LocalRemoteConfigSource>(path); }).join();
    bool announcedOnMain = false;
    source->addOnConfigUpdateListener(
        [&](const std::expected<void, AnyError>&) { announcedOnMain = Dispatch::isMainThread(); });
    runMainQueueFor(std::chrono::milliseconds(20));

    // This also makes the folder of the file, which did not exist when the source was built, so
    // the source has to notice a change below a folder that was missing.
    write(R"({"a": "b"})");

    EXPECT_TRUE(runMainQueueUntil([&] { return announcedOnMain; }));
}

} // namespace
} // namespace LocalRemoteConfigSourceTests
