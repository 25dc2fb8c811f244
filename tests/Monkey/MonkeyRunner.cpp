/*
 * Runs the application in child processes and judges each one from outside. A seed or directed
 * case gets its own temporary folders; a seed's events are split over several starts on the same
 * folders, so each start finds what the previous one left. The child's output lines tell runStart
 * of the last event, the window's close and any failure, and silence before the close counts as a
 * stall. The first failing start ends its seed and prints the command to replay it, while the
 * other seeds still run; one failed seed or case makes the result 1.
 */
#include "MonkeyRunner.h"

#include "BuildSpeed.h"
#include "MonkeySession.h"

#include "Support/TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <optional>
#include <random>

namespace Monkey {

namespace {

using namespace std::chrono_literals;

// The longest silence allowed between two output lines before the window closes: 10 s, or 40 s
// when the build slowdown is 4.
constexpr auto stallLimit = forThisBuild(10s);
// Counted from the moment the closing line is read, 3 s or 12 s in the slow build.
constexpr auto endAfterCloseLimit = forThisBuild(3s);
// How much longer a late process is watched, to say how late it is.
constexpr auto lateEndLimit = 30s;
// Only the end of the error channel is kept, so a child that writes without pause cannot fill the
// runner's memory.
constexpr qsizetype keptErrorBytes = 16'000;

// An unset variable or one that is no whole number gives the fallback: MONKEY_EVENTS=abc means
// 5000. A 0 is a number and is kept.
int setting(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// The desktop's programs the app's address opener asks and starts, in a folder first on the search path:
// xdg-mime names a browser for the web and a mail program for mail, and nothing for the apps shared to, so
// the opener takes the path it takes on a desktop; what xdg-open is given is written down. The child's own
// handlers of those schemes write down the addresses Qt hands them before it would start xdg-open.
constexpr auto xdgMimeScript = R"(#!/bin/sh
case "$3" in
x-scheme-handler/http | x-scheme-handler/https) echo browser.desktop ;;
x-scheme-handler/mailto) echo mail.desktop ;;
esac
)";
constexpr auto xdgOpenScript = R"(#!/bin/sh
printf '%s\n' "$1" >>"$MONKEY_ADDRESS_LOG"
)";

// The execute permission is what lets the search path find the script as a program. The file is
// closed, and so fully written, when the function returns.
bool writeProgram(const QString& path, const char* script)
{
    QFile program(path);
    return program.open(QIODevice::WriteOnly) && program.write(script) > 0 &&
           program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The folders of one seed: the app's home, the user's home with real pictures in Pictures, the runtime
// folder, the desktop's programs and the file the opened addresses go to.
struct SeedFolders {
    // This must stay the first member: members are initialised in the order of declaration, and
    // the paths below are built from it. The folder is removed with all its content when the
    // object goes, so it has to outlive the seed's last start.
    QTemporaryDir base;
    QString home = base.filePath(QStringLiteral("home"));
    QString user = base.filePath(QStringLiteral("user"));
    QString runtime = base.filePath(QStringLiteral("runtime"));
    QString programs = base.filePath(QStringLiteral("bin"));
    QString addresses = base.filePath(QStringLiteral("opened-addresses.txt"));

    // Has to succeed before the first start, because the constructor only works out the paths. The
    // runtime folder is open to its owner alone, as the XDG base directory specification requires.
    bool make() const
    {
        const QDir pictures(QDir(user).filePath(QStringLiteral("Pictures")));
        if (!base.isValid() || !QDir().mkpath(home) || !QDir().mkpath(pictures.path()) || !QDir().mkpath(runtime) ||
            !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
            !QDir().mkpath(programs) ||
            !writeProgram(QDir(programs).filePath(QStringLiteral("xdg-mime")), xdgMimeScript) ||
            !writeProgram(QDir(programs).filePath(QStringLiteral("xdg-open")), xdgOpenScript)) {
            return false;
        }
        const QDir faces(TestPaths::fixture(QStringLiteral("faces")));
        for (const QString& name : faces.entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
            if (!QFile::copy(faces.filePath(name), pictures.filePath(name))) {
                return false;
            }
        }
        return true;
    }
};

// What one start of the application ended with.
struct StartOutcome {
    // Empty as long as nothing has gone wrong; a start passes only if it is still empty at the
    // end.
    std::optional<QString> failure;
    QString lastEvent;
    QString details;
    // From the window's close to the process's end, and when each step of the end was reached.
    qint64 endMs = 0;
    QString endSteps;
};

// The threads' stacks of a process that hangs, as the debugger reads them, the main thread's first. The
// process is stopped while they are read, so one about to end is caught where it was.
QString stacksOf(qint64 pid)
{
    ::kill(static_cast<pid_t>(pid), SIGSTOP);
    QProcess debugger;
    // The main thread is asked for first and with more frames, so its stack survives when the text
    // is cut to 16,000 characters.
    debugger.start(QStringLiteral("gdb"), {QStringLiteral("-p"), QString::number(pid), QStringLiteral("-batch"),
                                           QStringLiteral("-ex"), QStringLiteral("thread apply 1 bt 40"),
                                           QStringLiteral("-ex"), QStringLiteral("thread apply all bt 25")});
    // The debugger can hang too, so it gets 30 s and is then killed; what it has written by then
    // is still used.
    if (!debugger.waitForFinished(30'000)) {
        debugger.kill();
        debugger.waitForFinished();
    }
    QString stacks;
    for (const QString& line : QString::fromLocal8Bit(debugger.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // Keeps the thread headings and the frames, which begin with "#0", "#1" and so on, and
        // drops the debugger's other messages.
        if (line.startsWith(QLatin1String("Thread ")) || line.startsWith(QLatin1Char('#'))) {
            stacks += line + QLatin1Char('\n');
        }
    }
    ::kill(static_cast<pid_t>(pid), SIGCONT);
    return stacks.isEmpty() ? QStringLiteral("(no stack: the debugger could not attach)") : stacks.left(16'000);
}

// The text is searched because the exit status is not enough: the undefined behaviour sanitizer by
// default prints "runtime error:" and lets the process go on.
bool isSanitizerReport(const QByteArray& errors)
{
    return errors.contains("AddressSanitizer") || errors.contains("runtime error:") ||
           errors.contains("UndefinedBehaviorSanitizer") || errors.contains("LeakSanitizer");
}

// Starts the application once and follows it until it has ended, by itself or killed. firstEvent
// and eventCount say which part of the seed's events this start gives.
StartOutcome runStart(const SeedFolders& folders, unsigned long long seed, int segment, int firstEvent, int eventCount,
                      const QString& directedCase = {})
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CORVEL_HOME"), folders.home);
    environment.insert(QStringLiteral("HOME"), folders.user);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folders.runtime);
    environment.insert(QStringLiteral("MONKEY_ADDRESS_LOG"), folders.addresses);
    environment.insert(QStringLiteral("PATH"),
                       folders.programs + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    // A value inherited from the runner's own desktop could lead the application away from the
    // Pictures folder made for this seed.
    environment.remove(QStringLiteral("XDG_PICTURES_DIR"));
    child.setProcessEnvironment(environment);
    QStringList arguments{QStringLiteral("--child"), QString::number(seed), QString::number(segment),
                          QString::number(firstEvent), QString::number(eventCount)};
    // The name is an optional last argument: the child's main accepts the command line with or
    // without it.
    if (!directedCase.isEmpty()) {
        arguments << directedCase;
    }
    child.start(QCoreApplication::applicationFilePath(), arguments);
    StartOutcome outcome;
    if (!child.waitForStarted()) {
        outcome.failure = QStringLiteral("the application did not start: ") + child.errorString();
        return outcome;
    }
    QElapsedTimer sinceLine;
    sinceLine.start();
    // Empty until the closing line arrives. From then on the limit for the end applies and the
    // stall limit no longer does.
    std::optional<QElapsedTimer> sinceClose;
    QByteArray errors;
    // Takes whole lines only, so a half-written one waits for the next round. Any line restarts
    // the stall clock, even one that matches none of the cases below.
    const auto takeOutput = [&] {
        while (child.canReadLine()) {
            const QString line = QString::fromUtf8(child.readLine()).trimmed();
            sinceLine.restart();
            if (line.startsWith(QLatin1String("event "))) {
                outcome.lastEvent = line;
            } else if (line.startsWith(QLatin1String("closing "))) {
                sinceClose.emplace();
                sinceClose->start();
            } else if (line.startsWith(QLatin1String("ending: ")) && sinceClose) {
                // mid(8) cuts off "ending: ", which is eight characters long. Such lines count
                // only after the close, since their times are measured from it.
                outcome.endSteps += QStringLiteral("  %1 ms: %2\n").arg(sinceClose->elapsed()).arg(line.mid(8));
            } else if ((line.startsWith(QLatin1String("fail ")) || line.startsWith(QLatin1String("warning "))) &&
                       !outcome.failure) {
                // Only the first failure is kept; later lines do not replace it.
                outcome.failure = line;
            }
        }
        errors += child.readAllStandardError();
        if (errors.size() > keptErrorBytes) {
            errors = errors.right(keptErrorBytes);
        }
    };
    while (child.state() != QProcess::NotRunning) {
        // Waits at most 100 ms, so the limits below are checked even when the child prints
        // nothing.
        child.waitForReadyRead(100);
        takeOutput();
        if (sinceClose && std::chrono::milliseconds(sinceClose->elapsed()) > endAfterCloseLimit) {
            QElapsedTimer stopped;
            stopped.start();
            outcome.details = stacksOf(child.processId());
            // How late the end is, for the report, without the time the process was stopped for its stacks;
            // a process that never ends is killed.
            const qint64 stoppedMs = stopped.elapsed();
            child.waitForFinished(static_cast<int>(std::chrono::milliseconds(lateEndLimit).count()));
            // For example, the lateness is noticed at 3.1 s, reading the stacks takes 5 s and the
            // process ends 2 s later: 10.1 s have passed, and 5.1 s are reported.
            const double seconds = static_cast<double>(sinceClose->elapsed() - stoppedMs) / 1000.0;
            outcome.failure = QStringLiteral("the process had not ended %1 s after its window closed (%2 %3 s after)")
                                  .arg(std::chrono::seconds(endAfterCloseLimit).count())
                                  .arg(child.state() == QProcess::NotRunning ? QStringLiteral("it ended")
                                                                             : QStringLiteral("still there"))
                                  .arg(seconds, 0, 'f', 1);
            outcome.details = QStringLiteral("--- the steps of its end ---\n") + outcome.endSteps + outcome.details;
        } else if (!sinceClose && std::chrono::milliseconds(sinceLine.elapsed()) > stallLimit) {
            outcome.failure = QStringLiteral("the main thread handled no event for %1 s")
                                  .arg(std::chrono::seconds(stallLimit).count());
            outcome.details = stacksOf(child.processId());
        }
        // Covers a failure the child reported itself as well as the two limits. Once the child is
        // killed, its state ends the loop.
        if (outcome.failure) {
            child.kill();
            child.waitForFinished();
        }
    }
    // Lines and errors written just before the end may not have been read yet; a leak report, for
    // one, comes only as the process exits.
    takeOutput();
    outcome.endMs = sinceClose ? sinceClose->elapsed() : 0;
    // The order goes from the most telling cause to the least. A failure already found stays, and
    // a sanitizer report comes before the crash or exit status it may itself have caused. The last
    // case catches a process that ended with status 0 though its window was never closed.
    if (!outcome.failure && isSanitizerReport(errors)) {
        outcome.failure = QStringLiteral("a sanitizer report");
    } else if (!outcome.failure && child.exitStatus() == QProcess::CrashExit) {
        outcome.failure = QStringLiteral("the process crashed");
    } else if (!outcome.failure && child.exitCode() != 0) {
        outcome.failure = QStringLiteral("the process ended with status %1").arg(child.exitCode());
    } else if (!outcome.failure && !sinceClose) {
        outcome.failure = QStringLiteral("the process ended before its window was closed");
    }
    if (outcome.failure) {
        outcome.details += QStringLiteral("\n--- its error channel, last part ---\n") + QString::fromUtf8(errors);
    }
    return outcome;
}

// Stops at the first start that fails, since later ones would build on what that start left
// behind.
bool runSeed(unsigned long long seed, int events)
{
    SeedFolders folders;
    if (!folders.make()) {
        std::fprintf(stderr, "monkey: seed %llu: cannot make its folders\n", seed);
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // Seeded with the seed itself, so a replay draws the same lengths and splits the events at the
    // same places.
    std::mt19937_64 lengths(seed);
    int index = 0;
    int segment = 0;
    StartOutcome slowestEnd;
    // The last start has no events: it checks what the previous one left, then closes.
    for (int count = -1; count != 0; ++segment) {
        // The -1 only lets the loop begin. With 5000 events and 4900 given, a drawn length of 300
        // is cut to 100; the next round then gets 0, runs its start and ends the loop. With no
        // events asked for, that closing start is the only one.
        count = index >= events ? 0 : std::min(events - index, std::uniform_int_distribution(200, 400)(lengths));
        const StartOutcome outcome = runStart(folders, seed, segment, index, count);
        if (outcome.failure) {
            // The replay names the full number of events, not the index reached, so that the
            // starts are cut exactly as in this run.
            std::printf("monkey: seed %llu FAILED in the start that began at event %d (start %d): %s\n"
                        "  last event given: %s\n"
                        "  replay: MONKEY_FIRST_SEED=%llu MONKEY_SEEDS=1 MONKEY_EVENTS=%d make monkey\n%s\n",
                        seed, index, segment, qPrintable(*outcome.failure),
                        outcome.lastEvent.isEmpty() ? "none" : qPrintable(outcome.lastEvent), seed, events,
                        qPrintable(outcome.details));
            std::fflush(stdout);
            return false;
        }
        // Keeps the whole outcome, because the summary also prints the last event and the steps of
        // that end.
        if (outcome.endMs > slowestEnd.endMs) {
            slowestEnd = outcome;
        }
        index += count;
    }
    QFile addresses(folders.addresses);
    // The file appears only when the first address is written down, so one that cannot be opened
    // counts as none. Each address takes one line, so the line ends give the number.
    const qsizetype opened = addresses.open(QIODevice::ReadOnly) ? addresses.readAll().count('\n') : 0;
    std::printf("monkey: seed %llu passed: %d events, %d starts, %lld addresses opened, %.0f s; the slowest end "
                "took %.1f s after its window closed, after %s:\n%s",
                seed, events, segment, static_cast<long long>(opened), static_cast<double>(clock.elapsed()) / 1000.0,
                static_cast<double>(slowestEnd.endMs) / 1000.0,
                slowestEnd.lastEvent.isEmpty() ? "no event" : qPrintable(slowestEnd.lastEvent),
                qPrintable(slowestEnd.endSteps));
    std::fflush(stdout);
    return true;
}

// A case is a single start on fresh folders, so it depends on no other case and can be replayed by
// its name alone.
bool runDirectedCase(const QString& name)
{
    SeedFolders folders;
    if (!folders.make()) {
        std::fprintf(stderr, "monkey: case %s: cannot make its folders\n", qPrintable(name));
        return false;
    }
    // Seed, start and event numbers are all 0 here; the name is what selects the case.
    const StartOutcome outcome = runStart(folders, 0, 0, 0, 0, name);
    if (outcome.failure) {
        std::printf(
            "monkey: case %s FAILED: %s\n  last event given: %s\n  replay: MONKEY_DIRECTED=%s make monkey\n%s\n",
            qPrintable(name), qPrintable(*outcome.failure),
            outcome.lastEvent.isEmpty() ? "none" : qPrintable(outcome.lastEvent), qPrintable(name),
            qPrintable(outcome.details));
    } else {
        std::printf("monkey: case %s passed\n", qPrintable(name));
    }
    std::fflush(stdout);
    return !outcome.failure;
}

} // namespace

int runDirectedCases()
{
    const QString asked = qEnvironmentVariable("MONKEY_DIRECTED");
    const QStringList cases = asked == QLatin1String("all") ? directedCases() : asked.split(QLatin1Char(','));
    int failed = 0;
    for (const QString& name : cases) {
        // Trimming allows a space after a comma in the list. A failed case is counted and the next
        // one still runs.
        failed += runDirectedCase(name.trimmed()) ? 0 : 1;
    }
    std::printf("monkey: %lld of %lld directed cases passed\n", static_cast<long long>(cases.size() - failed),
                static_cast<long long>(cases.size()));
    return failed == 0 ? 0 : 1;
}

int runSeeds()
{
    const int seeds = setting("MONKEY_SEEDS", 1);
    const int firstSeed = setting("MONKEY_FIRST_SEED", 1);
    const int events = setting("MONKEY_EVENTS", 5000);
    int failed = 0;
    // MONKEY_FIRST_SEED=5 with MONKEY_SEEDS=3 runs the seeds 5, 6 and 7, one after another.
    for (int seed = firstSeed; seed < firstSeed + seeds; ++seed) {
        failed += runSeed(static_cast<unsigned long long>(seed), events) ? 0 : 1;
    }
    std::printf("monkey: %d of %d seeds passed\n", seeds - failed, seeds);
    return failed == 0 ? 0 : 1;
}

} // namespace Monkey
