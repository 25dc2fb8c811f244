#pragma once

#include "Fakes/FakePlatform.h"
#include "Managers/AdjustManager.h"
#include "Managers/AnalyticsManager.h"
#include "Managers/Baby/BabyMediaFiles.h"
#include "Managers/Baby/GenerationHarness.h"
#include "Scenes/Sharing/SharingViewController.h"
#include "Scenes/Sharing/Social/SocialManager.h"
#include "TestSupport.h"
#include "UIComponents/Framework/AnimationTiming.h"

#include <QMainWindow>

#include <gtest/gtest.h>

// The result screens over their own generation manager, settings and remote configuration, with the
// process's recording fakes for analytics, attribution, the social SDKs, the pasteboard and the photos.
// A root screen in a window presents the screen under test, so that dismissals and popups have a place.
struct ResultScreensHarness {
    static constexpr QSize windowSize{390, 844};

    ResultScreensHarness()
    {
        FakePlatform::shared().clear();
        AnimationTiming::speedFactor = 0.01;
        window.setCentralWidget(root.view());
        window.resize(windowSize);
        window.show();
    }
    ~ResultScreensHarness()
    {
        AnimationTiming::speedFactor = 1.0;
        window.takeCentralWidget();
    }

    static Image solid(QColor colour, QSize size = {64, 64})
    {
        QImage bitmap(size, QImage::Format_RGB32);
        bitmap.fill(colour);
        return Image(bitmap);
    }

    void setRemote(const QString& key, const QByteArray& value) { generation.remoteConfigSource->active[key] = value; }

    // A picture file of the documents folder with the colour.
    QString pictureFile(const QString& name, QColor colour) const
    {
        return generation.files.saveMediaToDisk(solid(colour).pngData(), name)->toLocalFile();
    }

    // A stored baby of `gender` with a picture file for each of `variants`.
    GeneratedBaby storeBaby(Gender gender, std::initializer_list<std::pair<Gender, QColor>> variants,
                            Date createdAt = DateTime::now(), const QString& uid = QStringLiteral("baby"))
    {
        GeneratedBaby baby{.uid = uid,
                           .createdAt = createdAt,
                           .firstParent = QString::fromLatin1(solid(Qt::red).pngData().toBase64()),
                           .secondParent = QString::fromLatin1(solid(Qt::blue).pngData().toBase64())};
        baby.setGender(gender);
        // Named as the generation names them, with both videos, so the history finds them again.
        for (const auto& [variant, colour] : variants) {
            using BabyMediaFiles::MediaFile;
            const auto file = [&](MediaFile kind) { return BabyMediaFiles::fileName(uid, variant, kind); };
            baby.media(variant) = BabyMediaPaths{
                .picturePath = pictureFile(file(MediaFile::picture), colour),
                .videoPath = generation.files.saveMediaToDisk("video", file(MediaFile::video))->toLocalFile(),
                .videoWatermarkedPath =
                    generation.files.saveMediaToDisk("video", file(MediaFile::videoWatermarked))->toLocalFile()};
        }
        EXPECT_TRUE(generation.realm.write([&](auto& transaction) { transaction.add(baby); }));
        return generation.realm.generatedBabies().back();
    }

    SharingViewController::Services sharingServices()
    {
        auto& fakes = FakePlatform::shared();
        return SharingViewController::Services{
            .adjustManager = adjust,
            .analyticsManager = analytics,
            .userDefaultsManager = generation.userDefaults,
            .babyGenerationManager = *generation.manager,
            .remoteConfigService = generation.remoteConfig,
            .logger = generation.logger,
            .makeSocialManager =
                [&fakes] {
                    return std::make_unique<SocialManager>(
                        TikTokService(fakes.photoLibrary, fakes.socialSdk, fakes.console), SnapService(fakes.socialSdk),
                        InstagramService(QStringLiteral("4829105736218840"), fakes.pasteboard, fakes.urlOpener));
                },
            .infoString = [this](const QString& key) { return key == "TikTokAppID" ? tikTokAppId : QString(); },
        };
    }

    // The events sent with this name, in order.
    std::vector<nlohmann::json> eventsNamed(const QString& name) const
    {
        std::vector<nlohmann::json> found;
        for (const auto& event : FakePlatform::shared().analytics->events()) {
            if (event.name == name) {
                found.push_back(event.parameters.value_or(nlohmann::json()));
            }
        }
        return found;
    }

    std::shared_ptr<FakeCallableFunctions> functions = std::make_shared<FakeCallableFunctions>();
    std::shared_ptr<FakeDocumentDatabase> documents = std::make_shared<FakeDocumentDatabase>();
    std::shared_ptr<FakeVideoEncoderFactory> encoders = std::make_shared<FakeVideoEncoderFactory>();
    GenerationHarness generation{functions, documents, encoders, 0.05};
    AnalyticsManager analytics{FakePlatform::shared().analytics, FakePlatform::shared().logLibrary};
    AdjustManager adjust{generation.userDefaults, analytics, FakePlatform::shared().attribution};
    QString tikTokAppId;
    QMainWindow window;
    ViewController root;
};
