#pragma once

#include <QByteArray>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Runs the program's benchmarks inside a Qt application of type `Application`: with a home folder of its
// own, removed at the end, so that no run reads the user's files or leaves any, and on the offscreen
// platform unless another is named, so that a run needs no display. `prepare` runs once the application
// exists, for what a program sets up for all its benchmarks.
template <typename Application = QGuiApplication, typename Prepare = void (*)()>
int runBenchmarks(
    int argc, char** argv, Prepare prepare = [] {})
{
    const QTemporaryDir home;
    qputenv("CORVEL_HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const Application application(argc, argv);
    prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
