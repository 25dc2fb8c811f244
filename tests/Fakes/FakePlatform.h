#pragma once

#include "Fakes/FakeConsole.h"
#include "Fakes/FakeCrashReporter.h"
#include "Fakes/FakeLogLibrary.h"
#include "Fakes/FakeVideoEncoder.h"
#include "Platform/PlatformSet.h"

#include <memory>

// The recording fakes the whole test run installs as its platform; a test reads or clears them.
struct FakePlatform {
    std::shared_ptr<FakeLogLibrary> logLibrary = std::make_shared<FakeLogLibrary>();
    std::shared_ptr<FakeConsole> console = std::make_shared<FakeConsole>();
    std::shared_ptr<FakeCrashReporter> crashReporter = std::make_shared<FakeCrashReporter>();
    std::shared_ptr<FakeVideoEncoderFactory> videoEncoders = std::make_shared<FakeVideoEncoderFactory>();

    static FakePlatform& shared()
    {
        static FakePlatform platform;
        return platform;
    }

    static void install()
    {
        auto& fakes = shared();
        PlatformSet::install(PlatformSet{
            .logLibrary = fakes.logLibrary,
            .console = fakes.console,
            .crashReporter = fakes.crashReporter,
            .videoEncoders = fakes.videoEncoders,
        });
    }

    void clear()
    {
        logLibrary->clear();
        console->clear();
        crashReporter->clear();
        videoEncoders->clear();
    }
};
