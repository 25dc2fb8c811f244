#include "App/ApplicationLaunch.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    prepareApplicationProcess();
    QApplication application(argc, argv);
    // Before the platform set opens anything under the home.
    const auto homeLock = lockHomeFolder();
    if (homeLock.anotherCopyRuns) {
        return refuseSecondCopy();
    }
    const ApplicationRun run(application);
    homeLock.logFindings();
    return QApplication::exec();
}
