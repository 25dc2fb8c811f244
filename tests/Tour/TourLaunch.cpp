#include "TourLaunch.h"

#include "App/ApplicationLaunch.h"
#include "TourDriver.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace Tour {

namespace {

// A screen larger than the window, so the window is laid out at its own size and nothing clamps it.
constexpr auto offscreenScreen = R"({"screens": [{"name": "tour", "x": 0, "y": 0, "width": 1280, "height": 1000,
"logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";

} // namespace

bool prepareOffscreenProcess(const QString& runtimeFolder)
{
    qputenv("XDG_RUNTIME_DIR", runtimeFolder.toUtf8());
    QFile screens(QDir(runtimeFolder).filePath(QStringLiteral("offscreen.json")));
    if (!screens.open(QIODevice::WriteOnly) || screens.write(offscreenScreen) < 0) {
        std::fputs("cannot write the offscreen screen\n", stderr);
        return false;
    }
    screens.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.fileName()).toUtf8());
    prepareApplicationProcess();
    Driver::installMessageCapture();
    return true;
}

} // namespace Tour
