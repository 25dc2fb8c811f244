// The screen tour: starts the application as a first start would (its own start-up, the desktop and
// local-backend platform set, a fresh home folder) on the offscreen platform, walks both roads and writes
// one picture per screen state with the checks' findings, at the phone's window size or the one --size
// gives. Exit status 1 when a check fails. The callable functions pass through a gate the walk holds where
// an answer would replace a screen before its picture.
#include "App/ApplicationLaunch.h"
#include "HeldCallableFunctions.h"
#include "PictureCamera.h"
#include "Platform/PlatformSet.h"
#include "Support/TestPaths.h"
#include "TourLaunch.h"
#include "TourReport.h"
#include "TourWalk.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fputs("tour: no temporary home folder\n", stderr);
        return 2;
    }
    const QString appHome = home.filePath(QStringLiteral("home"));
    qputenv("CORVEL_HOME", appHome.toUtf8());
    // The first baby is a boy, so the walk meets the boy, then the girl's reveal.
    QFile remoteConfig(appHome + QStringLiteral("/LocalBackend/remote-config.json"));
    if (!QDir().mkpath(appHome + QStringLiteral("/LocalBackend")) || !remoteConfig.open(QIODevice::WriteOnly) ||
        remoteConfig.write(R"({"proba_baby_is_male": 100})") < 0) {
        std::fputs("tour: cannot write the remote configuration\n", stderr);
        return 2;
    }
    remoteConfig.close();
    if (!Tour::prepareOffscreenProcess(home.path())) {
        return 2;
    }

    QApplication application(argc, argv);
    QCommandLineParser options;
    options.addOption({QStringLiteral("out"), QStringLiteral("The folder for the pictures and index.html."),
                       QStringLiteral("folder"), QStringLiteral("tour")});
    options.addOption(
        {QStringLiteral("report-only"),
         QStringLiteral("Checks (contrast, cut, overlap, bounds, tap) whose findings are reported without failing."),
         QStringLiteral("checks")});
    options.addOption({QStringLiteral("size"),
                       QStringLiteral("The window's size while the walk runs, as WIDTHxHEIGHT (390x844, the phone's)."),
                       QStringLiteral("size"), QStringLiteral("390x844")});
    options.process(application);
    const QStringList sides = options.value(QStringLiteral("size")).split(QLatin1Char('x'));
    const QSize windowSize = sides.size() == 2 ? QSize(sides[0].toInt(), sides[1].toInt()) : QSize();
    if (windowSize.isEmpty()) {
        std::fprintf(stderr, "tour: the size \"%s\" is not WIDTHxHEIGHT\n",
                     qPrintable(options.value(QStringLiteral("size"))));
        return 2;
    }
    QDir folder(options.value(QStringLiteral("out")));
    if (!folder.removeRecursively() || !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "tour: cannot make %s\n", qPrintable(folder.path()));
        return 2;
    }

    PlatformSet platform = PlatformSet::makeDefault();
    const auto functions = std::make_shared<Tour::HeldCallableFunctions>(platform.callableFunctions);
    platform.callableFunctions = functions;
    platform.camera =
        std::make_shared<Tour::PictureCamera>(TestPaths::fixture(QStringLiteral("faces/grace_hopper.jpg")));
    const ApplicationRun run(application, std::move(platform));
    Tour::Driver driver(folder);
    Tour::walk(driver, *functions, windowSize);
    const QString summary = Tour::writeIndex(driver);
    const QStringList reportOnly =
        options.value(QStringLiteral("report-only")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const int failures = Tour::failureCount(driver, reportOnly);
    std::fputs(qPrintable(summary), stdout);
    std::printf("tour: %zu states, %d failures; see %s\n", driver.states().size(), failures,
                qPrintable(folder.absoluteFilePath(QStringLiteral("index.html"))));
    return failures > 0 ? 1 : 0;
}
