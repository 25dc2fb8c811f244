#include "Fakes/FakePlatform.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    // Every file the code under test writes lands in a folder of its own.
    QTemporaryDir home;
    qputenv("CORVEL_HOME", home.path().toUtf8());

    QApplication application(argc, argv);
    FakePlatform::install();
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // Work a test left on the global pool ends while the QApplication it may use still exists.
    QThreadPool::globalInstance()->waitForDone();
    return status;
}
