#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <variant>
#include <vector>

// The text attributes the screens style runs of text with.
enum class AttributeKey { font, foregroundColor, link, underlineStyle };
using AttributeValue = std::variant<QFont, QColor, QUrl, int>;
using Attributes = std::map<AttributeKey, AttributeValue>;

// A text and the attributes of each of its characters, kept as successive runs that cover the whole text.
class AttributedString {
public:
    struct Run {
        qsizetype location = 0;
        qsizetype length = 0;
        Attributes attributes;
    };

    explicit AttributedString(QString text, Attributes attributes = {});

    const QString& string() const { return m_text; }
    const std::vector<Run>& runs() const { return m_runs; }
    // The attributes of the character at a UTF-16 index.
    Attributes attributes(qsizetype index) const;
    // Replaces every attribute of the range (clipped to the text) with the given ones.
    void setAttributes(qsizetype location, qsizetype length, const Attributes& attributes);
    // Adds or overwrites one attribute over the range, keeping the others.
    void addAttribute(qsizetype location, qsizetype length, AttributeKey key, const AttributeValue& value);

private:
    void splitAt(qsizetype index);
    void mergeEqualNeighbours();
    // Applies `change` to the attributes of the clamped range, in runs cut at its ends, then joins equal runs.
    void changeAttributes(qsizetype location, qsizetype length, const std::function<void(Attributes&)>& change);

    QString m_text;
    std::vector<Run> m_runs;
};

// One styled run of a sentence: every (or the first) occurrence of `text` gets `key` = `value`.
struct StringAttribute {
    QString text;
    AttributeKey key;
    AttributeValue value;

    bool operator==(const StringAttribute& other) const = default;
};
size_t qHash(const StringAttribute& attribute, size_t seed = 0);

struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;
    bool operator==(const TextRange& other) const = default;
};

namespace String {

// Successive, non-overlapping occurrences (UTF-16 locations and lengths); none in an empty text.
std::vector<TextRange> ranges(const QString& text, const QString& of,
                              Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);
// The sentence in the base font; each run replaces all attributes of its occurrences with its own one. A
// run whose text does not occur (or is empty) is skipped. Runs over the same characters: the last wins.
AttributedString attributed(const QString& sentence, const QFont& font, const QSet<StringAttribute>& attributes,
                            bool allOccurrences);

} // namespace String
