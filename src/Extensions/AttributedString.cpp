/*
 * Keeps a text with its styling as a list of runs, and builds styled sentences from it. Every
 * change takes the same path: clamp the range, cut the runs at both ends, change the runs inside,
 * then join equal neighbours. The runs stay in text order without gaps or overlaps, and none is
 * empty. The sentence builder finds each styled text in the sentence and applies its attribute
 * through that path.
 */
#include "Extensions/AttributedString.h"

#include <QSet>

AttributedString::AttributedString(QString text, Attributes attributes)
    : m_text(std::move(text))
{
    // An empty text gets no run at all, which keeps zero-length runs out of the list.
    if (!m_text.isEmpty()) {
        m_runs.push_back(Run{0, m_text.size(), std::move(attributes)});
    }
}

Attributes AttributedString::attributes(qsizetype index) const
{
    for (const Run& run : m_runs) {
        if (index >= run.location && index < run.location + run.length) {
            return run.attributes;
        }
    }
    // An index outside the text, negative ones included, gets an empty set of attributes.
    return {};
}

void AttributedString::splitAt(qsizetype index)
{
    for (auto run = m_runs.begin(); run != m_runs.end(); ++run) {
        // Both comparisons leave out the run's own borders: an index already on a border needs no
        // cut, and cutting there would make an empty run.
        if (index > run->location && index < run->location + run->length) {
            // The tail is taken before the head is shortened, as it needs the old length: a run at
            // 0 of length 10 cut at 4 becomes 0 to 4 and a tail at 4 of length 6.
            Run tail{index, run->location + run->length - index, run->attributes};
            run->length = index - run->location;
            // Inserting invalidates the iterator, so the function has to return straight
            // afterwards.
            m_runs.insert(run + 1, std::move(tail));
            return;
        }
    }
}

void AttributedString::mergeEqualNeighbours()
{
    std::vector<Run> merged;
    for (Run& run : m_runs) {
        if (!merged.empty() && merged.back().attributes == run.attributes) {
            merged.back().length += run.length;
        } else {
            merged.push_back(std::move(run));
        }
    }
    m_runs = std::move(merged);
}

void AttributedString::changeAttributes(qsizetype location, qsizetype length,
                                        const std::function<void(Attributes&)>& change)
{
    const qsizetype start = std::clamp<qsizetype>(location, 0, m_text.size());
    // The lower bound is start, so a negative length gives an empty range. In a text of 10,
    // location 8 with length 5 becomes 8 to 10.
    const qsizetype end = std::clamp<qsizetype>(location + length, start, m_text.size());
    if (start == end) {
        return;
    }
    splitAt(start);
    splitAt(end);
    for (Run& run : m_runs) {
        // After the two cuts a run lies wholly inside or wholly outside the range, so this test
        // misses no part of it.
        if (run.location >= start && run.location + run.length <= end) {
            change(run.attributes);
        }
    }
    mergeEqualNeighbours();
}

void AttributedString::setAttributes(qsizetype location, qsizetype length, const Attributes& attributes)
{
    changeAttributes(location, length, [&](Attributes& runAttributes) { runAttributes = attributes; });
}

void AttributedString::addAttribute(qsizetype location, qsizetype length, AttributeKey key, const AttributeValue& value)
{
    changeAttributes(location, length, [&](Attributes& runAttributes) { runAttributes[key] = value; });
}

size_t qHash(const StringAttribute& attribute, size_t seed)
{
    const size_t valueHash = std::visit(
        [seed](const auto& value) -> size_t {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, QColor>) {
                // Equal attributes must hash equally for QSet to find them; equal colours share
                // the same 64-bit RGBA value.
                return ::qHash(quint64(value.rgba64()), seed);
            } else {
                return ::qHash(value, seed);
            }
        },
        attribute.value);
    return qHashMulti(seed, attribute.text, static_cast<int>(attribute.key), valueHash);
}

namespace String {

std::vector<TextRange> ranges(const QString& text, const QString& of, Qt::CaseSensitivity sensitivity)
{
    std::vector<TextRange> found;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype location = text.indexOf(of, start, sensitivity);
        if (location < 0) {
            break;
        }
        found.push_back({location, of.size()});
        // An empty match moves on by one character, never beyond the end.
        start = of.isEmpty() ? location + 1 : location + of.size();
    }
    return found;
}

AttributedString attributed(const QString& sentence, const QFont& font, const QSet<StringAttribute>& attributes,
                            bool allOccurrences)
{
    AttributedString styled(sentence, Attributes{{AttributeKey::font, font}});
    for (const StringAttribute& run : attributes) {
        if (run.text.isEmpty()) {
            continue;
        }
        const std::vector<TextRange> found = ranges(sentence, run.text);
        if (found.empty()) {
            continue;
        }
        // This set replaces the base font as well, so a styled run keeps the font only if the font
        // is its own attribute.
        const Attributes only{{run.key, run.value}};
        if (allOccurrences && found.size() >= 2) {
            for (const TextRange& range : found) {
                styled.setAttributes(range.location, range.length, only);
            }
        } else {
            styled.setAttributes(found.front().location, found.front().length, only);
        }
    }
    return styled;
}

} // namespace String
