#include "App/ApplicationLaunch.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    prepareApplicationProcess();
    QApplication application(argc, argv);
    const ApplicationRun run(application);
    return QApplication::exec();
}
