#pragma once

#include "Fakes/FakePlatform.h"
#include "Managers/Baby/GenerationHarness.h"
#include "Managers/Celebrities/CelebritiesManager.h"
#include "Managers/ParentsManager.h"
#include "TestSupport.h"

#include <QColor>
#include <QImage>
#include <QUrl>

// The managers the two-parent screens take: the generation harness with the parents and the celebrity
// catalogue over its database and settings. The catalogue's content server is an address no test serves.
struct ParentsAndCelebrities {
    GenerationHarness harness{FakePlatform::shared().callableFunctions, FakePlatform::shared().documentDatabase,
                              FakePlatform::shared().videoEncoders, 0.1};
    ParentsManager parents{harness.realm, harness.logger};
    CelebritiesManager celebrities{{
        .realm = harness.realm,
        .apiRequestManager =
            APIRequestManager(FakePlatform::shared().httpClient, QUrl("https://content.test"), harness.logger),
        .userDefaultManager = harness.userDefaults,
        .remoteConfig = harness.remoteConfig,
        .parents = parents,
        .files = harness.files,
        .pictureCache = FakePlatform::shared().pictureCache,
        .downloadPolicy = DownloadPolicy(harness.storage.path()),
        .logger = harness.logger,
    }};
};
