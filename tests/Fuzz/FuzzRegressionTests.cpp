/*
 * Runs the fuzz targets briefly as ordinary tests and pins down the result for particular corpus
 * files. The parameterised test feeds each target its seeds and then 300 mutations, and passes if
 * nothing crashes. The other tests read single seed files and check that the JSON, settings or
 * picture decoder refuses them in the expected way.
 */
#include "Fuzz/FuzzTargets.h"

#include "Fakes/FakePlatform.h"
#include "Managers/UserDefaultsManager.h"
#include "Platform/Foundation/Image.h"
#include "Platform/Json/JsonCoder.h"
#include "Platform/Settings/SettingsStore.h"
#include "Support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace FuzzRegressionTests {
namespace {

// A file that cannot be opened is reported as a failure here but still yields empty bytes. Without
// that report, a test expecting a refusal could pass on the empty input.
QByteArray seed(const char* target, const char* name)
{
    QFile file(QDir(TestPaths::fuzzCorpus() + QLatin1Char('/') + QLatin1String(target)).filePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

class FuzzTargetTest : public testing::TestWithParam<const char*> {};

// The whole seed corpus and a short run of mutations; `make fuzz` runs the long one.
TEST_P(FuzzTargetTest, SeedsAndAShortMutationRunPass)
{
    // Declared before the targets because the settings target writes into this folder on each run.
    QTemporaryDir scratch;
    const auto targets = FuzzTargets::all(scratch.path());
    const auto target = std::ranges::find_if(
        targets, [](const auto& candidate) { return std::string_view(candidate.name) == GetParam(); });
    ASSERT_NE(target, targets.end());
    const auto seeds = FuzzTargets::seeds(TestPaths::fuzzCorpus(), target->name);
    ASSERT_FALSE(seeds.empty());
    for (const QByteArray& input : seeds) {
        target->run(input);
    }
    // The fixed seed repeats the same mutations for the same corpus and standard library, so a
    // failing run can be reproduced.
    FuzzTargets::Mutator mutator(7);
    for (int run = 0; run < 300; ++run) {
        target->run(mutator.mutate(seeds));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzTargetTest, testing::Values("json", "settings", "picture"),
                         [](const auto& testInfo) { return std::string(testInfo.param); });

// The inputs that once broke a decoder now give its decoding error.
TEST(FuzzRegressionTest, JsonThatOnceBrokeIsADecodingError)
{
    for (const char* name : {"nested-2000.json", "nested-objects-1000.json"}) {
        EXPECT_FALSE(StrictJson::parse(seed("json", name))) << name;
    }
    // A number outside the requested type has to be an error, not a wrapped value: 4294967296 cut
    // to 32 bits would read as 0.
    EXPECT_FALSE(JsonDecoder::decode<qint64>(seed("json", "uint64-max.json")));
    EXPECT_FALSE(JsonDecoder::decode<int>(seed("json", "two-to-the-32.json")));
    EXPECT_FALSE(JsonDecoder::decode<qint64>(seed("json", "huge-float.json")));
    EXPECT_FALSE(JsonDecoder::decode<Date>(seed("json", "huge-float.json")));
}

TEST(FuzzRegressionTest, SettingsThatOnceBrokeAreMovedAside)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("settings.json");
    for (const char* name : {"integer-uint64-max.json", "nested-3000.json"}) {
        // Removes what the previous round left, otherwise the exists check below could pass
        // without this round having moved anything.
        QFile::remove(path + ".corrupt");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(seed("settings", name));
        file.close();
        EXPECT_FALSE(SettingsStore(path).contains("fullFlowCounter")) << name;
        EXPECT_TRUE(QFile::exists(path + ".corrupt")) << name;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(seed("settings", "date-1e300.json"));
    file.close();
    const UserDefaultsManager defaults(std::make_shared<SettingsStore>(path));
    // The expected error belongs to a single value here: reading the date has to report
    // unableToDecode.
    EXPECT_EQ(defaults.getObject<Date>(UserDefaultsKey::appInstalledDate).error(),
              UserDefaultsManager::ObjectSavableError::unableToDecode);
}

TEST(FuzzRegressionTest, PicturesThatOnceBrokeAreRefused)
{
    for (const char* name :
         {"bmp-bomb-16000.bmp", "png-bomb-8193.png", "png-text-chunk-1390000000.png", "svg-local-file.png"}) {
        EXPECT_TRUE(Image::decode(seed("picture", name)).isNull()) << name;
    }
    // These have to decode to 12 by 9 pixels, so a decoder that refused everything would fail
    // here.
    for (const char* name : {"gradient.bmp", "gradient.gif", "gradient.jpg", "gradient.png"}) {
        EXPECT_EQ(Image::decode(seed("picture", name)).bitmap().size(), QSize(12, 9)) << name;
    }
}

} // namespace
} // namespace FuzzRegressionTests
