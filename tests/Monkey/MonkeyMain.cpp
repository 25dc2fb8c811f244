// The monkey: a seeded, replayable stream of real input events against the real application, started as
// it starts itself (its own launch, the desktop and local-backend platform set) on the offscreen platform at
// 390 x 844, on a fresh home and a fresh user folder with real pictures in Pictures, no camera, and every
// web or mail address it opens written to a file. Every few hundred events the window is closed as a person
// closes it and the application is started again on the same home.
//
// Without arguments this program is the runner: MONKEY_SEEDS (1), MONKEY_FIRST_SEED (1) and MONKEY_EVENTS
// (5000, a seed's events) set the run; MONKEY_DIRECTED ("all" or a comma-separated list) runs the directed
// cases instead. Each start of the application is this program again with --child. Exit status 0 when every
// seed or case passed.
#include "App/ApplicationLaunch.h"
#include "MonkeyRunner.h"
#include "MonkeySession.h"
#include "TourLaunch.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>

#include <cstring>

namespace {

// Stands in for the desktop's browser and mail program: the address is written down, one a line.
class AddressRecorder final : public QObject {
    Q_OBJECT

public:
    explicit AddressRecorder(QString logPath)
        : m_logPath(std::move(logPath))
    {
        for (const char* scheme : {"http", "https", "mailto", "file"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
        }
    }
    ~AddressRecorder() override
    {
        for (const char* scheme : {"http", "https", "mailto", "file"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }

    Q_INVOKABLE void open(const QUrl& address)
    {
        QFile log(m_logPath);
        if (log.open(QIODevice::Append)) {
            log.write(address.toEncoded() + '\n');
        }
    }

private:
    QString m_logPath;
};

std::optional<Monkey::SegmentOptions> segmentOptions(int argc, char* argv[])
{
    if ((argc != 6 && argc != 7) || std::strcmp(argv[1], "--child") != 0) {
        return std::nullopt;
    }
    return Monkey::SegmentOptions{.seed = std::strtoull(argv[2], nullptr, 10),
                                  .segment = std::atoi(argv[3]),
                                  .firstEvent = std::atoi(argv[4]),
                                  .eventCount = std::atoi(argv[5]),
                                  .directedCase = argc == 7 ? QString::fromLocal8Bit(argv[6]) : QString()};
}

int runChild(int argc, char* argv[], const Monkey::SegmentOptions& options)
{
    if (!Tour::prepareOffscreenProcess(qEnvironmentVariable("XDG_RUNTIME_DIR"))) {
        return 2;
    }
    int status = 0;
    {
        QApplication application(argc, argv);
        AddressRecorder addresses(qEnvironmentVariable("MONKEY_ADDRESS_LOG"));
        const auto homeLock = lockHomeFolder();
        if (homeLock.anotherCopyRuns) {
            Monkey::report(QStringLiteral("fail %1 the home folder is locked by another copy").arg(options.firstEvent));
            return 3;
        }
        {
            const ApplicationRun run(application);
            homeLock.logFindings();
            Monkey::Session session(run.delegate(), options);
            status = QApplication::exec();
            Monkey::report(QStringLiteral("ending: the event loop returned"));
        }
        Monkey::report(QStringLiteral("ending: the application's run and its platform set are gone"));
        // What Qt said while the application ended.
        Monkey::reportQtWarnings();
    }
    Monkey::report(QStringLiteral("ending: the QApplication is gone"));
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    if (const auto options = segmentOptions(argc, argv)) {
        return runChild(argc, argv, *options);
    }
    const QCoreApplication runner(argc, argv);
    return qEnvironmentVariableIsEmpty("MONKEY_DIRECTED") ? Monkey::runSeeds() : Monkey::runDirectedCases();
}

#include "MonkeyMain.moc"
