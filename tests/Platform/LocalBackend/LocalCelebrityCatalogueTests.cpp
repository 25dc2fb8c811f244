/*
 * Installs the bundled celebrity catalogue in a temporary storage folder and runs a full refresh
 * against it. The refresh downloads the catalogue document, hands it to the manager and copies the
 * resulting lists into the fixture, where one shared set of expectations checks them. That set
 * serves both the file address and the https server, so the two sources must give the same result.
 * A last test installs a second time and checks by the modification time that the document was
 * left alone.
 */
#include "Fakes/FakePlatform.h"
#include "Managers/Celebrities/CelebritiesManager.h"
#include "Platform/LocalBackend/LocalCelebrityCatalogue.h"
#include "Platform/Network/NetworkHttpClient.h"
#include "Support/HttpsTestServer.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace LocalCelebrityCatalogueTests {
namespace {

// GIVEN the bundled catalogue installed in a storage folder, a launch refreshes the stored catalogue from
// where the content server setting points: the storage folder itself or an https server.
class BundledCatalogueTest : public testing::Test {
protected:
    // The fake platform is shared between tests, so it is cleared first. The install must come
    // before a refresh, since both sources serve the installed document.
    void SetUp() override
    {
        FakePlatform::shared().clear();
        ASSERT_TRUE(LocalCelebrityCatalogue::install(m_storage));
    }

    QString path(const QString& name) const { return QDir(m_folder.path()).filePath(name); }

    // Downloads from `contentServer` and hands the outcome to the manager, as the launch does.
    void refresh(const QUrl& contentServer, QList<QSslCertificate> trusted = {})
    {
        // The manager lives for this call only. What the expectations need is copied into the
        // fixture before it goes.
        CelebritiesManager manager({
            .realm = m_realm,
            .apiRequestManager = APIRequestManager(std::make_shared<NetworkHttpClient>(m_storage, trusted),
                                                   contentServer, LoggerManager::shared()),
            .userDefaultManager = m_settings,
            .remoteConfig = m_remoteConfig,
            .parents = m_parents,
            .files = m_files,
            .pictureCache = FakePlatform::shared().pictureCache,
            .downloadPolicy = DownloadPolicy(m_storage.path()),
            .logger = LoggerManager::shared(),
        });
        // The settings file lies in a fresh folder and records no catalogue version yet, so an
        // update is due. Handling the download must turn this answer to false, or each launch
        // would download again.
        ASSERT_TRUE(manager.shouldUpdateCelebrities());
        std::optional<std::expected<void, AnyError>> report;
        manager.apiRequestManager().fetchCelebritiesJSON([&](auto download) {
            manager.handleCelebritiesDownload(std::move(download), [&](auto outcome) { report = outcome; });
        });
        // The callbacks hold the manager and the report by reference, so the function has to wait
        // here until the report is in.
        ASSERT_TRUE(runMainQueueUntil([&] { return report.has_value(); }));
        ASSERT_TRUE(report->has_value()) << report->error().localizedDescription().toStdString();
        EXPECT_FALSE(manager.shouldUpdateCelebrities());
        m_highlighted = manager.highlightedCelebrities();
        m_celebrities = manager.celebrities();
    }

    void expectTheBundledCatalogue() const
    {
        ASSERT_EQ(m_celebrities.size(), 26U);
        for (const auto& celebrity : m_celebrities) {
            EXPECT_TRUE(celebrity.imgDescription);
            EXPECT_EQ(celebrity.license, "Author: Corvel illustrators; CC0 1.0");
            // Each picture is a copy inside the storage folder that a picture cache may serve.
            for (const auto& picture : celebrity.imgs) {
                const QUrl url(picture.url);
                EXPECT_TRUE(m_storage.contains(url)) << picture.url.toStdString();
                EXPECT_FALSE(Image::load(url.toLocalFile()).isNull()) << picture.url.toStdString();
            }
        }
        // Pins the order of the list as well as the picture address the first entry gives.
        EXPECT_TRUE(m_celebrities[0].imageUrl->endsWith("mira-solenne-2.png"));
        // The built-in configuration names three of them as highlighted and publishes the bundled version.
        EXPECT_EQ(m_highlighted.size(), 3U);
        EXPECT_EQ(m_settings.userDefaults().string("celebrityVersion"),
                  m_remoteConfig.string("json_celebrity_version"));
    }

    QTemporaryDir m_folder;
    // The order of these members matters: path() needs the folder, and the parents manager needs
    // the database declared before it. The folder is destroyed last, after everything that keeps
    // files in it.
    LocalStorageFolder m_storage{path("storage")};
    ObjectDatabase m_realm = std::move(*ObjectDatabase::open({path("default.realm"), 4}));
    UserDefaultsManager m_settings{std::make_shared<SettingsStore>(path("settings.json"))};
    RemoteConfigService m_remoteConfig{std::make_shared<FakeRemoteConfigSource>(), std::make_shared<FakeConsole>()};
    ParentsManager m_parents{m_realm, LoggerManager::shared()};
    FilesManager m_files{m_folder.path(), FakePlatform::shared().pictureCache, LoggerManager::shared()};
    std::vector<Celebrity> m_celebrities;
    std::vector<Celebrity> m_highlighted;
};

TEST_F(BundledCatalogueTest, RefreshesFromTheStorageFolder)
{
    refresh(QUrl::fromLocalFile(m_storage.path()));
    expectTheBundledCatalogue();
}

TEST_F(BundledCatalogueTest, RefreshesFromAnHttpsServer)
{
    QString failure;
    const auto configuration = HttpsTestServer::makeConfiguration(failure);
    // Where no server configuration can be made the test is skipped with the reason, as that says
    // nothing about the catalogue.
    if (!configuration) {
        GTEST_SKIP() << failure.toStdString();
    }
    HttpsTestServer server(*configuration);
    // The server sends the very bytes that were installed, so the same expectations hold,
    // including that each picture lies in the storage folder.
    QFile document(QDir(m_storage.path()).filePath("celebsdb/export_corvel.json"));
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    server.setResponse({200, document.readAll()});

    // The server's own certificate is passed as trusted so that the client accepts the connection.
    refresh(server.address(), {server.certificate()});

    expectTheBundledCatalogue();
}

TEST_F(BundledCatalogueTest, InstallingAgainRewritesNothing)
{
    const QString documentPath = QDir(m_storage.path()).filePath("celebsdb/export_corvel.json");
    // A time a minute back makes a rewrite visible: a document from 12:00:00 is set to 11:59:00,
    // and writing it again would give it the current time.
    const QDateTime earlier = QFileInfo(documentPath).lastModified().addSecs(-60);
    {
        // Setting the time needs an open file, and Append opens it for writing without emptying
        // it. The block closes it before the second install.
        QFile document(documentPath);
        ASSERT_TRUE(document.open(QIODevice::Append));
        ASSERT_TRUE(document.setFileTime(earlier, QFileDevice::FileModificationTime));
    }

    ASSERT_TRUE(LocalCelebrityCatalogue::install(m_storage));

    EXPECT_EQ(QFileInfo(documentPath).lastModified(), earlier);
}

} // namespace
} // namespace LocalCelebrityCatalogueTests
