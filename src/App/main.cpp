#include "App/ApplicationLaunch.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    prepareApplicationProcess();
    QApplication application(argc, argv);
    const auto delegate = launchApplication(application);
    return QApplication::exec();
}
