#include "App/ApplicationLaunch.h"
#include "Platform/Foundation/Home.h"
#include "Support/TestPaths.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace ApplicationLaunchTests {
namespace {

using namespace std::chrono_literals;

// The real application, started on `home` on the offscreen platform, its console read by the test.
class AppProcess {
public:
    explicit AppProcess(const QString& home)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("CORVEL_HOME", home);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        m_process.setProcessEnvironment(environment);
        m_process.start(TestPaths::application(), {});
    }
    ~AppProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    QProcess& process() { return m_process; }
    // What it printed so far on its error channel.
    QString console()
    {
        m_console += QString::fromUtf8(m_process.readAllStandardError());
        return m_console;
    }
    // The process that the home's lock names, or 0.
    static qint64 lockOwner(const QString& home)
    {
        qint64 pid = 0;
        QString host;
        QString application;
        QLockFile(QDir(home).filePath("corvel.lock")).getLockInfo(&pid, &host, &application);
        return pid;
    }

private:
    QProcess m_process;
    QString m_console;
};

// GIVEN the app running on a home folder, WHEN a second copy starts on it, THEN the second says so and
// runs nothing; once the first is killed, the next start takes its lock over.
TEST(ApplicationLaunchTest, OneCopyRunsOnAHomeAndAKilledCopysLockIsTakenOver)
{
    QTemporaryDir home;
    AppProcess first(home.path());
    ASSERT_TRUE(
        runMainQueueUntil([&] { return AppProcess::lockOwner(home.path()) == first.process().processId(); }, 60s));

    AppProcess second(home.path());
    ASSERT_TRUE(runMainQueueUntil([&] { return second.console().contains("already running"); }, 60s))
        << second.console().toStdString();
    EXPECT_TRUE(second.console().contains(QDir::toNativeSeparators(home.path())));
    EXPECT_EQ(AppProcess::lockOwner(home.path()), first.process().processId());
    EXPECT_FALSE(QDir(home.filePath("LocalBackend")).exists("documents.sqlite-journal"));

    first.process().kill();
    first.process().waitForFinished();
    AppProcess third(home.path());
    ASSERT_TRUE(
        runMainQueueUntil([&] { return AppProcess::lockOwner(home.path()) == third.process().processId(); }, 60s))
        << third.console().toStdString();
    runMainQueueFor(500ms);
    EXPECT_EQ(third.process().state(), QProcess::Running);
    EXPECT_FALSE(third.console().contains("already running"));
}

// GIVEN the home's lock held, WHEN the app is started again in the same process, THEN the lock is refused, and
// the refusal is a window in the app's look that names the folder, and an exit status that is not 0.
TEST(ApplicationLaunchTest, ASecondLockIsRefusedWithAWindowAndAFailingStatus)
{
    const auto held = lockHomeFolder();
    ASSERT_TRUE(held);
    EXPECT_FALSE(lockHomeFolder());

    QString shownText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        shownText = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(refuseSecondCopy(), 1);
    EXPECT_TRUE(shownText.contains(QDir::toNativeSeparators(Home::path()))) << shownText.toStdString();
    EXPECT_FALSE(shownText.contains("launch.")) << "the key has its text";
}

} // namespace
} // namespace ApplicationLaunchTests
