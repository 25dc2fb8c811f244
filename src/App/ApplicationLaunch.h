#pragma once

#include "App/AppDelegate.h"
#include "Platform/Device/WindowCloseRequests.h"
#include "Platform/PlatformSet.h"

#include <QApplication>
#include <QLockFile>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Sets what Qt reads before the QApplication exists, and the application's names, which place its home.
void prepareApplicationProcess();

// How long a second copy may take to write its lock file after creating it: an unreadable lock file older
// than that was left by a crash or a power cut.
inline constexpr std::chrono::milliseconds homeLockWritingTime{3000};

// The home folder's lock as the start found it. Two copies on one home would write the same database and
// files.
struct HomeFolderLock {
    // A running copy of the app on this machine holds it.
    bool anotherCopyRuns = false;
    // Held as long as it lives; none when another copy runs, or when the home cannot hold a lock file (a
    // read-only home, a full disk), where the app goes on and its stores report what they cannot save.
    std::unique_ptr<QLockFile> lock;
    // What the start found and did: a lock taken over, a folder moved aside, no lock file possible.
    QStringList findings;

    // Writes the findings to the log, once the platform set is installed: a line logged before it would
    // build a whole set of its own, which the installation then builds again.
    void logFindings() const;
};
// One try at the lock, as QLockFile::tryLock reports it.
using LockAttempt = std::function<QLockFile::LockError(QLockFile&)>;
QLockFile::LockError tryHomeLock(QLockFile& lock);
// Takes the home's lock. A lock that a killed process left, or an unreadable one older than
// homeLockWritingTime, is taken over; a folder in its place is moved aside.
HomeFolderLock lockHomeFolder(const LockAttempt& attempt = tryHomeLock);
// Tells, in a small window in the app's look and on the console, that another copy of the app runs on the
// home folder; the process's exit status.
int refuseSecondCopy();

// A close the window system asked for while a modal dialog blocks the app's window, which Qt drops: every
// dialog shown is cancelled, as its own close would, and the window is closed on the next turn. Nothing while
// no modal dialog is up: Qt's own close event then comes.
void closeWindowOverItsDialogs(QWidget& window);

// The application's run, owned by main's scope between the QApplication and its event loop: installs the
// platform set (the default one unless given), names the application and runs the launch sequence. When it
// goes, after the event loop ended and while the QApplication still exists, generations still running are
// abandoned, every thread the app and its platform set run is stopped, and the windows and the set are
// destroyed: the process's exit finds nothing that owns a thread.
class ApplicationRun {
public:
    explicit ApplicationRun(QApplication& application, std::optional<PlatformSet> platform = std::nullopt);
    ~ApplicationRun();
    ApplicationRun(const ApplicationRun&) = delete;
    ApplicationRun& operator=(const ApplicationRun&) = delete;

    AppDelegate& delegate() const { return *m_delegate; }

private:
    PlatformSetInstallation m_platform;
    std::shared_ptr<AppDelegate> m_delegate;
    std::unique_ptr<WindowCloseRequests> m_closeRequests;
};
