#pragma once

#include <QStringList>

#include <functional>

// The rotating sentences under the progress bar: the seven texts in a random order, none twice before
// all seven were shown, then a new round.
class ProgressSentences {
public:
    static constexpr int count = 7;
    static constexpr auto keyPrefix = "generateBaby.progressSentence.";
    // A uniformly drawn index from 0 to `size` - 1.
    using Draw = std::function<int(int size)>;

    ProgressSentences();
    explicit ProgressSentences(Draw draw);

    // Refills the round when it is empty, then draws and removes one sentence.
    QString next();
    // The sentences not yet shown in this round.
    const QStringList& remaining() const { return m_remaining; }

private:
    void fill();

    Draw m_draw;
    QStringList m_remaining;
};

// The bar's value while the generation runs: it rises by ticks (not by the clock) towards 0.9 and holds
// there until the result sets it to 1.
class GenerationProgress {
public:
    static constexpr float tickSeconds = 0.01f;
    static constexpr double ceiling = 0.9;

    // One tick of the timer: the count grows; the value follows only while it is below the ceiling.
    void tick();
    void finish() { m_value = 1.0; }
    double value() const { return m_value; }
    float elapsed() const { return m_elapsed; }

private:
    float m_elapsed = 0;
    double m_value = 0;
};
