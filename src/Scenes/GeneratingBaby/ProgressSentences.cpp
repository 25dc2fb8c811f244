/*
 * Draws the waiting texts without repeats from a shrinking list and derives the bar's value from
 * counted ticks.
 */
#include "Scenes/GeneratingBaby/ProgressSentences.h"

#include "Platform/Foundation/Localization.h"

#include <QRandomGenerator>

ProgressSentences::ProgressSentences()
    : ProgressSentences([](int size) { return static_cast<int>(QRandomGenerator::global()->bounded(size)); })
{
}

ProgressSentences::ProgressSentences(Draw draw)
    : m_draw(std::move(draw))
{
}

void ProgressSentences::fill()
{
    m_remaining.clear();
    for (int index = 0; index < count; ++index) {
        m_remaining << localized(QLatin1String(keyPrefix) + QString::number(index));
    }
}

QString ProgressSentences::next()
{
    if (m_remaining.isEmpty()) {
        fill();
    }
    // Clamped, so a supplied draw that answers 9 with three texts left takes index 2.
    const int index =
        std::clamp(m_draw(static_cast<int>(m_remaining.size())), 0, static_cast<int>(m_remaining.size()) - 1);
    return m_remaining.takeAt(index);
}

void GenerationProgress::tick()
{
    m_elapsed += tickSeconds;
    // The value reaches 0.9 at about 18 elapsed, 1800 ticks. Once finish has set 1, late ticks no
    // longer change it.
    if (m_value < ceiling) {
        m_value = 0.5 * static_cast<double>(m_elapsed) / 10.0;
    }
}
