#include "Support/TestPaths.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace DamagedHomeLaunchTests {
namespace {

using namespace std::chrono_literals;

struct DamagedHomeCase {
    const char* name;
    // The file under the home folder that is damaged.
    const char* path;
    std::function<QByteArray()> contents;
    // Whether the damaged file is renamed with the ".corrupt" suffix; a damaged remote configuration is a
    // failed fetch instead, and stays.
    bool movedAside;
};

QByteArray notJson()
{
    return "{\"uid\": \"abc";
}

QByteArray notADatabase()
{
    return QByteArray(4096, '\x5a');
}

QStringList errorLines(const QString& logPath)
{
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.contains("[error]")) {
            lines << QString::fromUtf8(line);
        }
    }
    return lines;
}

class DamagedHomeLaunchTest : public testing::TestWithParam<DamagedHomeCase> {};

// GIVEN a home folder with one damaged file, WHEN the real app starts on it, THEN it keeps running, the
// damaged file is kept aside where it is moved, and the launch logs one error about it.
TEST_P(DamagedHomeLaunchTest, StartsMovesTheFileAsideAndLogsOneLine)
{
    const DamagedHomeCase& row = GetParam();
    QTemporaryDir home;
    const QString damaged = QDir(home.path()).filePath(row.path);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(damaged).absolutePath()));
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.contents());
    }
    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CORVEL_HOME", home.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(TestPaths::application(), {});
    ASSERT_TRUE(app.waitForStarted());
    const QString logPath = QDir(home.path()).filePath("Logs/corvel.log");

    const bool logged =
        runMainQueueUntil([&] { return !errorLines(logPath).isEmpty() || app.state() == QProcess::NotRunning; }, 60s);
    runMainQueueUntil([&] { return app.state() == QProcess::NotRunning; }, 2s);
    const bool running = app.state() == QProcess::Running;
    app.kill();
    app.waitForFinished();

    EXPECT_TRUE(running) << "exit code " << app.exitCode();
    EXPECT_TRUE(logged);
    const QStringList lines = errorLines(logPath);
    EXPECT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(QFileInfo::exists(damaged + ".corrupt"), row.movedAside);
    if (row.movedAside) {
        QFile aside(damaged + ".corrupt");
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), row.contents()) << "nothing is lost";
    }
}

INSTANTIATE_TEST_SUITE_P(
    DamagedFiles, DamagedHomeLaunchTest,
    testing::Values(DamagedHomeCase{"documentsDatabase", "LocalBackend/documents.sqlite", notADatabase, true},
                    DamagedHomeCase{"account", "LocalBackend/auth.json", notJson, true},
                    DamagedHomeCase{"remoteConfigNestedTooDeep", "LocalBackend/remote-config.json",
                                    [] { return QByteArray(100'000, '[') + QByteArray(100'000, ']'); }, false},
                    DamagedHomeCase{"settings", "Settings/group.com.Quarnet.corvel.json", notJson, true},
                    DamagedHomeCase{"objectDatabase", "default.realm", notADatabase, true},
                    DamagedHomeCase{"storageFolderIsAFile", "LocalBackend/storage", notJson, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace DamagedHomeLaunchTests
