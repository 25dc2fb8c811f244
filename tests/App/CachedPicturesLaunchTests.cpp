#include "Managers/LoggerManager.h"
#include "Managers/ParentsManager.h"
#include "Managers/RealmManager.h"
#include "Platform/Foundation/Resources.h"
#include "Platform/Settings/SettingsStore.h"
#include "Support/HeldFile.h"
#include "Support/TestPaths.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace CachedPicturesLaunchTests {
namespace {

using namespace std::chrono_literals;

constexpr auto prefetchDone = "Popular celebrities imgs prefetch done";
constexpr int highlightedCount = 10;

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The local backend's remote configuration with the first ten celebrities of its catalogue highlighted, so
// that every start prefetches their pictures.
void highlightTenCelebrities(const QDir& home)
{
    QJsonObject configuration = QJsonDocument::fromJson(Resources::data("DefaultConfig.json")).object();
    const QJsonArray catalogue = QJsonDocument::fromJson(Resources::data("LocalBackend/celebsdb/export_corvel.json"))
                                     .object()
                                     .value("celebrities")
                                     .toArray();
    ASSERT_GE(catalogue.size(), highlightedCount);
    QJsonArray highlighted;
    for (int index = 0; index < highlightedCount; ++index) {
        highlighted.append(catalogue.at(index).toObject().value("name"));
    }
    configuration.insert("highlighted_celebrities", highlighted);
    ASSERT_TRUE(home.mkpath("LocalBackend"));
    QFile file(home.filePath("LocalBackend/remote-config.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray text = QJsonDocument(configuration).toJson();
    ASSERT_EQ(file.write(text), text.size());
}

// The real application on a home folder, with what it writes to its console.
class App {
public:
    explicit App(const QDir& home)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("CORVEL_HOME", home.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                         [this] { m_console += m_process.readAllStandardOutput(); });
        m_process.start(TestPaths::application(), {});
        EXPECT_TRUE(m_process.waitForStarted());
    }
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    bool says(const char* text) const { return m_console.contains(text); }
    // Waits until the console has said `text`, or the application has ended.
    bool waitUntilItSays(const char* text)
    {
        return runMainQueueUntil([&] { return says(text) || !isRunning(); }, 60s) && says(text);
    }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    qsizetype countOf(const char* text) const { return m_console.count(text); }
    std::string console() const { return m_console.toStdString(); }

private:
    QProcess m_process;
    QByteArray m_console;
};

// An onboarded user with a picture of their own: the start routes to the tabs.
void onboard(const QDir& home)
{
    RealmManager realm(home.filePath(RealmManager::fileName));
    ParentsManager parents(realm.realm(), LoggerManager::shared());
    ASSERT_TRUE(parents.storeParentLocally({.picture = contentsOf(TestPaths::fixture("faces/astronaut.jpg")),
                                            .parentSectionValue = "top",
                                            .parentTypeValue = "importedPicture"}));
    SettingsStore(home.filePath("Settings/group.com.Quarnet.corvel.json")).setBool(true, "uploadPictureAlreadyShown");
}

struct SecondStartCase {
    const char* name;
    // What the user did between the two starts.
    std::function<void(const QDir& home)> between;
    // The analytics event of the first screen the second start routes to.
    const char* firstScreenEvent;
};

void PrintTo(const SecondStartCase& row, std::ostream* out)
{
    *out << row.name;
}

class SecondStartTest : public testing::TestWithParam<SecondStartCase> {};

// GIVEN a home whose catalogue is stored and up to date and whose ten highlighted celebrities' pictures are
// in the picture cache, each replaced by a picture that declares a 2 GB chunk and that cannot be read
// before the test lets it, WHEN the real app starts again, THEN it routes to its first screen while every
// one of those pictures is still unread, and once they are let go it refuses each, downloads it again and
// finishes the prefetch.
TEST_P(SecondStartTest, RoutesWhileTheCachedPicturesAreStillHeld)
{
    const SecondStartCase& row = GetParam();
    QTemporaryDir homeFolder;
    const QDir home(homeFolder.path());
    highlightTenCelebrities(home);
    {
        App first(home);
        ASSERT_TRUE(first.waitUntilItSays(prefetchDone)) << first.console();
    }
    row.between(home);
    const QDir cache(home.filePath("PictureCache"));
    const QStringList cached = cache.entryList(QDir::Files);
    ASSERT_EQ(cached.size(), highlightedCount);
    std::vector<std::unique_ptr<HeldFile>> held;
    for (const QString& name : cached) {
        held.push_back(std::make_unique<HeldFile>(cache.filePath(name)));
        ASSERT_TRUE(held.back()->made());
    }

    App second(home);
    const bool routed = second.waitUntilItSays(row.firstScreenEvent);
    EXPECT_TRUE(routed) << second.console();
    EXPECT_FALSE(second.says(prefetchDone)) << "no cached picture could be read yet";

    const QByteArray bomb = contentsOf(TestPaths::fixture("pictures/png-chunk-declaring-2147483632-bytes.png"));
    for (const auto& file : held) {
        file->releaseLater(bomb);
    }
    ASSERT_TRUE(second.waitUntilItSays(prefetchDone)) << second.console();
    EXPECT_TRUE(second.isRunning());
    EXPECT_EQ(second.countOf("was refused before decoding"), highlightedCount) << second.console();
    for (const QString& name : cached) {
        EXPECT_TRUE(QFileInfo(cache.filePath(name)).isFile()) << "cached again from its download";
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, SecondStartTest,
                         testing::Values(SecondStartCase{"onboarding", [](const QDir&) {}, "welcome_screen"},
                                         SecondStartCase{"tabs", onboard, "chooseParents_screen"}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace CachedPicturesLaunchTests
