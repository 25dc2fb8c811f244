/*
 * Checks how styles and links are laid over parts of a text. The first tests compare the positions
 * at which a searched word is found and styled; the others put links into a real text view and
 * read back its document and its height.
 */
#include "Extensions/AttributedString.h"
#include "Extensions/UITextView.h"
#include "TestSupport.h"

#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace AttributedStringTests {
namespace {

const QString sentence = QStringLiteral("It's a Boy! A Boy for you.");
const QFont base = [] {
    QFont font;
    font.setPixelSize(16);
    return font;
}();
const QFont large = [] {
    QFont font;
    font.setPixelSize(32);
    return font;
}();

// Returns where the runs in the large font start, which tells the styled occurrences from the text
// around them. It expects a font in each run.
std::vector<qsizetype> styledLocations(const AttributedString& text)
{
    std::vector<qsizetype> locations;
    for (const auto& run : text.runs()) {
        if (run.attributes.at(AttributeKey::font) == AttributeValue(large)) {
            locations.push_back(run.location);
        }
    }
    return locations;
}

TEST(AttributedStringTest, RunsStyleAllOrTheFirstOccurrence)
{
    const QSet<StringAttribute> boy{{"Boy", AttributeKey::font, large}};
    // The two occurrences of "Boy" start at 7 and 14, counted from 0; with the last argument false
    // only the first is styled.
    EXPECT_EQ(styledLocations(String::attributed(sentence, base, boy, true)), (std::vector<qsizetype>{7, 14}));
    EXPECT_EQ(styledLocations(String::attributed(sentence, base, boy, false)), (std::vector<qsizetype>{7}));

    const QSet<StringAttribute> you{{"you", AttributeKey::font, large}, {"absent", AttributeKey::font, large}};
    const AttributedString once = String::attributed(sentence, base, you, true);
    // "absent" does not occur in the sentence and simply adds no run.
    EXPECT_EQ(styledLocations(once), (std::vector<qsizetype>{22}));
    EXPECT_EQ(once.attributes(0), (Attributes{{AttributeKey::font, base}}));
    EXPECT_EQ(once.attributes(22).size(), 1u) << "the run replaces the base font";
}

TEST(AttributedStringTest, RangesAreSuccessiveAndCountUtf16)
{
    EXPECT_TRUE(String::ranges("", "a").empty());
    // The search goes on after the end of a match, so the overlapping one at 1 is not reported.
    EXPECT_EQ(String::ranges("aaaa", "aa"), (std::vector<TextRange>{{0, 2}, {2, 2}}));
    // The emoji takes two UTF-16 units and the space one, so the first "baby" starts at 3, not at
    // 2.
    EXPECT_EQ(String::ranges(QStringLiteral("👶 baby baby"), "baby"), (std::vector<TextRange>{{3, 4}, {8, 4}}));
}

TEST(UITextViewTest, HyperlinksMarkTheFirstOccurrenceOnly)
{
    QTextBrowser view;
    view.setPlainText(QStringLiteral("Terms and Terms of <b>Privacy</b>"));
    UITextView::addHyperlinks(view, {{"Terms", "https://example.org/terms"}, {"Missing", "https://example.org/x"}});
    // The tags in the text stay literal: adding links must not read it as HTML.
    EXPECT_EQ(view.toPlainText(), "Terms and Terms of <b>Privacy</b>");
    QStringList anchors;
    // The text has no line break, so the first block holds all of it.
    for (QTextBlock::iterator fragment = view.document()->begin().begin(); !fragment.atEnd(); ++fragment) {
        if (fragment.fragment().charFormat().isAnchor()) {
            anchors << fragment.fragment().text() + " " + fragment.fragment().charFormat().anchorHref();
        }
    }
    EXPECT_EQ(anchors, QStringList{"Terms https://example.org/terms"});
    EXPECT_EQ(view.document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(view.isReadOnly());
}

TEST(UITextViewTest, HyperlinkedTextStaysFittedToItsWidthOnEveryLayout)
{
    QTextBrowser view;
    view.setFrameShape(QFrame::NoFrame);
    view.setPlainText(QStringLiteral("By continuing you accept the Terms of Use and the Privacy Policy of this app."));
    view.resize(360, 40);
    view.show();
    UITextView::addHyperlinks(view, {{"Terms of Use", "https://example.org/terms"}});
    // The view is exactly as high as its text, rounded up to whole pixels. The frame is switched
    // off above, as it would add to the height.
    const auto fitted = [&] { return view.height() == qCeil(view.document()->size().height()); };
    ASSERT_TRUE(fitted());
    const int wideHeight = view.height();

    view.setFixedWidth(120);
    runMainQueueFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(fitted()) << view.height() << " for a text of " << view.document()->size().height();
    EXPECT_GT(view.height(), wideHeight) << "the narrower text takes more lines";

    view.setFixedWidth(360);
    runMainQueueFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(fitted());
    // The fit has to work in both directions: the view shrinks back once the text has room again.
    EXPECT_EQ(view.height(), wideHeight);
}

} // namespace
} // namespace AttributedStringTests
