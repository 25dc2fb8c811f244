#include "App/ApplicationLaunch.h"
#include "Fakes/FakePlatform.h"
#include "Platform/Foundation/Home.h"
#include "Support/TestPaths.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <xcb/xcb.h>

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
    ASSERT_TRUE(held.lock);
    EXPECT_FALSE(held.anotherCopyRuns);
    const auto second = lockHomeFolder();
    EXPECT_TRUE(second.anotherCopyRuns);
    EXPECT_FALSE(second.lock);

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

struct LockFaultCase {
    const char* name;
    // What stands at the lock's place before the start.
    std::function<void(const QString& lockPath)> plant;
    // What one try at the lock reports; the real try when empty.
    std::optional<QLockFile::LockError> injected;
    // Whether the start then holds the lock; it starts either way.
    bool locks;
    // The one log line the start writes about it.
    const char* logged;
};

void writeLockFile(const QString& lockPath, const QByteArray& bytes, std::chrono::seconds age)
{
    QFile file(lockPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-age.count()), QFileDevice::FileModificationTime));
}

const LockFaultCase lockFaultCases[] = {
    {"readOnlyHome", [](const QString&) {}, QLockFile::PermissionError, false, "cannot hold its lock file"},
    {"fullDisk", [](const QString&) {}, QLockFile::UnknownError, false, "cannot hold its lock file"},
    {"emptyLockFileOfACrash", [](const QString& path) { writeLockFile(path, "", 10s); }, std::nullopt, true,
     "taken over"},
    {"garbageLockFile", [](const QString& path) { writeLockFile(path, "\x01\x02garbage\n\n", 10s); }, std::nullopt,
     true, "taken over"},
    {"lockOfAnotherMachine", [](const QString& path) { writeLockFile(path, "1\ncorvel\nsome-other-machine\n", 10s); },
     std::nullopt, true, "taken over"},
    {"folderInItsPlace", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path + "/inside")); }, std::nullopt, true,
     "was a folder"},
};

class LockFaultTest : public testing::TestWithParam<LockFaultCase> {};

// GIVEN a lock that fails for a reason other than a running copy, WHEN the app takes its home's lock, THEN it
// never takes that for another copy, goes on with the lock or without it, and logs what it found once the
// platform set is there.
TEST_P(LockFaultTest, NoRunningCopyIsSeenAndTheStartGoesOn)
{
    const LockFaultCase& row = GetParam();
    const QString lockPath = QDir(Home::path()).filePath("corvel.lock");
    row.plant(lockPath);
    FakePlatform::shared().logLibrary->clear();

    const auto taken = row.injected ? lockHomeFolder([&](QLockFile&) { return *row.injected; }) : lockHomeFolder();

    EXPECT_FALSE(taken.anotherCopyRuns);
    EXPECT_EQ(static_cast<bool>(taken.lock), row.locks);
    EXPECT_TRUE(FakePlatform::shared().logLibrary->messages().empty())
        << "nothing is logged before the platform set is installed";
    taken.logFindings();
    const auto messages = FakePlatform::shared().logLibrary->messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages.front().contains(row.logged)) << messages.front().toStdString();
    if (row.locks) {
        EXPECT_TRUE(QFileInfo(lockPath).isFile());
        EXPECT_TRUE(lockHomeFolder().anotherCopyRuns) << "the lock taken over holds";
    }
    if (QString(row.name) == "folderInItsPlace") {
        EXPECT_TRUE(QFileInfo(lockPath + ".corrupt/inside").isDir()) << "nothing is lost";
        QDir(lockPath + ".corrupt").removeRecursively();
    }
    QFile::remove(lockPath);
}

INSTANTIATE_TEST_SUITE_P(Faults, LockFaultTest, testing::ValuesIn(lockFaultCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The window system's close request for one window, as X11 delivers it, and the messages beside it.
TEST(WindowCloseRequestsTest, OnlyTheWindowsOwnDeleteRequestIsHeard)
{
    const WindowCloseRequests::Atoms atoms{.protocols = 301, .deleteWindow = 302};
    constexpr std::uint32_t window = 0x4200007;
    const auto request = [&](std::uint8_t type, std::uint32_t to, std::uint32_t protocol, std::uint32_t kind) {
        xcb_client_message_event_t message{};
        message.response_type = type;
        message.format = 32;
        message.window = to;
        message.type = protocol;
        message.data.data32[0] = kind;
        return message;
    };
    const struct {
        const char* name;
        xcb_client_message_event_t message;
        bool heard;
    } table[] = {
        {"the close request", request(XCB_CLIENT_MESSAGE, window, atoms.protocols, atoms.deleteWindow), true},
        {"the close request sent by another client",
         request(XCB_CLIENT_MESSAGE | 0x80, window, atoms.protocols, atoms.deleteWindow), true},
        {"another window's close request", request(XCB_CLIENT_MESSAGE, window + 1, atoms.protocols, atoms.deleteWindow),
         false},
        {"another protocol of the window manager", request(XCB_CLIENT_MESSAGE, window, atoms.protocols, 303), false},
        {"a message of another kind", request(XCB_CLIENT_MESSAGE, window, 304, atoms.deleteWindow), false},
        {"another event", request(XCB_EXPOSE, window, atoms.protocols, atoms.deleteWindow), false},
    };
    for (const auto& row : table) {
        int heard = 0;
        WindowCloseRequests requests(window, atoms, [&] { ++heard; });
        qintptr result = 0;
        auto message = row.message;

        EXPECT_FALSE(requests.nativeEventFilter("xcb_generic_event_t", &message, &result)) << "Qt still sees it";
        EXPECT_FALSE(requests.nativeEventFilter("windows_generic_MSG", &message, &result));

        EXPECT_EQ(heard, row.heard ? 1 : 0) << row.name;
    }
}

// GIVEN a file dialog open over the app's window, as the picture picker and "Save a copy…" open theirs, WHEN
// the window system asks the window to close, THEN the dialog is cancelled and the window closes.
TEST(WindowCloseRequestsTest, ACloseUnderAnOpenDialogCancelsItAndClosesTheWindow)
{
    for (const bool ownEventLoop : {false, true}) {
        SCOPED_TRACE(ownEventLoop ? "a dialog running its own loop" : "a dialog of the window");
        QWidget window;
        window.resize(390, 844);
        window.show();
        QFileDialog dialog(ownEventLoop ? nullptr : &window);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        std::optional<int> answer;
        QObject::connect(&dialog, &QDialog::finished, [&](int result) { answer = result; });
        QTimer::singleShot(0, [&] { closeWindowOverItsDialogs(window); });

        if (ownEventLoop) {
            EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        } else {
            dialog.open();
        }

        ASSERT_TRUE(runMainQueueUntil([&] { return !window.isVisible(); }));
        EXPECT_EQ(answer, QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(WindowCloseRequestsTest, WithoutADialogTheWindowSystemsOwnCloseIsLeftToQt)
{
    QWidget window;
    window.show();

    closeWindowOverItsDialogs(window);
    runMainQueueFor(20ms);

    EXPECT_TRUE(window.isVisible());
}

} // namespace
} // namespace ApplicationLaunchTests
