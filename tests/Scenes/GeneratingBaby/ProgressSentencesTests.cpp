#include "Platform/Foundation/Localization.h"
#include "Scenes/GeneratingBaby/ProgressSentences.h"

#include <QSet>

#include <gtest/gtest.h>

namespace ProgressSentencesTests {
namespace {

TEST(ProgressSentencesTest, ShowsTheSevenSentencesWithoutRepeatInARoundThenStartsANewRound)
{
    // The first remaining one through the round, then the last of the new round: the seventh sentence
    // shows twice in a row across the round boundary.
    int draws = 0;
    ProgressSentences sentences([&draws](int size) { return ++draws <= ProgressSentences::count ? 0 : size - 1; });
    QSet<QString> firstRound;
    QString last;
    for (int draw = 0; draw < ProgressSentences::count; ++draw) {
        last = sentences.next();
        firstRound.insert(last);
    }
    QSet<QString> expected;
    for (int index = 0; index < ProgressSentences::count; ++index) {
        expected.insert(localized(QStringLiteral("generateBaby.progressSentence.%1").arg(index)));
    }
    EXPECT_EQ(firstRound, expected);
    EXPECT_TRUE(sentences.remaining().isEmpty());

    EXPECT_EQ(sentences.next(), last);
    EXPECT_EQ(sentences.remaining().size(), ProgressSentences::count - 1);
}

TEST(GenerationProgressTest, RisesByTicksToTheCeilingAndHoldsUntilFinished)
{
    GenerationProgress progress;
    progress.tick();
    EXPECT_NEAR(progress.value(), 0.0005, 1e-6);
    double previous = progress.value();
    for (int tick = 0; tick < 5000; ++tick) {
        progress.tick();
        EXPECT_GE(progress.value(), previous);
        previous = progress.value();
    }
    // Reached after about 18 seconds of ticks; the last step may pass the ceiling by at most one step.
    EXPECT_GE(progress.value(), GenerationProgress::ceiling);
    EXPECT_LE(progress.value(), GenerationProgress::ceiling + 0.0005 + 1e-6);
    progress.finish();
    EXPECT_EQ(progress.value(), 1.0);
}

} // namespace
} // namespace ProgressSentencesTests
