/*
 * Checks a layout that breaks items into centred rows, first as plain arithmetic and then through
 * the widgets built on it. The table test feeds measured sizes to FlowLayout::rows, passes the
 * rows on to itemFrames and totalHeight, and compares all three with numbers worked out by hand.
 * The view tests then look at real widget geometry, where the padding around each item has to be
 * added to or taken off the row positions. Tag clouds and single tags come last, down to the
 * painted outline.
 */
#include "UIComponents/FlowLayout/FlowLayoutView.h"
#include "UIComponents/TagCloud/TagCloudView.h"
#include "UIComponents/TagCloud/TagView.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace FlowLayoutTests {
namespace {

// A row as (index, left edge of the padded frame) pairs, plus the row's top and height.
struct ExpectedRow {
    std::vector<std::pair<int, double>> items;
    // The heights of the rows above, added up; the first row starts at 0.
    double offsetY;
    double height;
};

struct RowsCase {
    const char* name;
    std::vector<QSizeF> sizes; // an empty size stands for an item not measured yet
    double width;
    std::vector<ExpectedRow> expected;
};

// Lets the test framework print a failing case by its name instead of dumping the bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const RowsCase& rowsCase)
{
    return out << rowsCase.name;
}

class FlowLayoutRowsTest : public testing::TestWithParam<RowsCase> {};

TEST_P(FlowLayoutRowsTest, BreaksLinesAndCentresRows)
{
    std::map<int, QSizeF> measured;
    for (int index = 0; index < static_cast<int>(GetParam().sizes.size()); ++index) {
        // A default QSizeF is invalid and so counts as empty. Such an item is left out of the map,
        // and the layout has to fall back on its placeholder size.
        if (!GetParam().sizes[index].isEmpty()) {
            measured[index] = GetParam().sizes[index];
        }
    }
    // The sizes in the table already include the spacing: items 120 and 180 wide fill 300 exactly,
    // with nothing added between them.
    constexpr double spacing = 10;
    const auto rows = FlowLayout::rows(static_cast<int>(GetParam().sizes.size()), measured, GetParam().width, spacing);
    const auto frames = FlowLayout::itemFrames(rows, spacing);

    ASSERT_EQ(rows.size(), GetParam().expected.size());
    for (size_t row = 0; row < rows.size(); ++row) {
        const ExpectedRow& expected = GetParam().expected[row];
        EXPECT_EQ(rows[row].offsetY, expected.offsetY) << "row " << row;
        EXPECT_EQ(rows[row].height, expected.height) << "row " << row;
        ASSERT_EQ(rows[row].items.size(), expected.items.size()) << "row " << row;
        for (size_t item = 0; item < expected.items.size(); ++item) {
            const auto [index, left] = expected.items[item];
            EXPECT_EQ(rows[row].items[item].index, index);
            EXPECT_DOUBLE_EQ(frames.at(index).left(), left) << "item " << index;
            EXPECT_EQ(frames.at(index).top(), expected.offsetY);
        }
    }
    // No rows means no last row to read, so the empty case is settled before back() is called.
    const double total = rows.empty() ? 0 : GetParam().expected.back().offsetY + GetParam().expected.back().height;
    EXPECT_EQ(FlowLayout::totalHeight(rows), total);
}

// Left edges are (width - row width) / 2 plus the items before. In "onePointMoreWraps", 120 + 181
// exceeds 300, so the rows start at 90 and 59.5. In "tooWide", (300 - 400) / 2 gives -50. In
// "placeholder", two items of 100 fit into 250 and start at 25, and the third is alone at 75.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlowLayoutRowsTest,
    testing::Values(
        RowsCase{"empty", {}, 300, {}},
        // 120 + 180 ends exactly on the edge and stays; centred rows span (W - rowWidth) / 2.
        RowsCase{"exactFitStays", {{120, 30}, {180, 40}}, 300, {{{{0, 0}, {1, 120}}, 0, 40}}},
        RowsCase{"onePointMoreWraps", {{120, 30}, {181, 40}}, 300, {{{{0, 90}}, 0, 30}, {{{1, 59.5}}, 30, 40}}},
        // Too wide: alone in its row, overflowing both edges alike.
        RowsCase{"tooWide",
                 {{50, 20}, {400, 20}, {50, 20}},
                 300,
                 {{{{0, 125}}, 0, 20}, {{{1, -50}}, 20, 20}, {{{2, 125}}, 40, 20}}},
        RowsCase{"narrowerThanAll", {{80, 20}, {90, 25}}, 60, {{{{0, -10}}, 0, 20}, {{{1, -15}}, 20, 25}}},
        // Not measured yet: 100 x 44.
        RowsCase{"placeholder", {{}, {}, {}}, 250, {{{{0, 25}, {1, 125}}, 0, 44}, {{{2, 75}}, 44, 44}}},
        RowsCase{
            "tallestSetsRowHeight", {{50, 20}, {50, 60}, {50, 30}}, 300, {{{{0, 75}, {1, 125}, {2, 175}}, 0, 60}}}),
    [](const testing::TestParamInfo<RowsCase>& testInfo) { return testInfo.param.name; });

// The fixed size keeps the geometry checks independent of fonts. The label has no parent yet; the
// layout it is handed to places it.
QWidget* fixedLabel(const QString& text, QSize size)
{
    auto* label = new QLabel(text);
    label->setFixedSize(size);
    return label;
}

TEST(FlowLayoutView, PadsItemsAndTakesTheHeightOfItsRows)
{
    const std::vector<QSize> sizes{{100, 20}, {120, 20}, {90, 30}};
    FlowLayoutView* view = FlowLayoutView::make(sizes, 10, 10, [](QSize size) { return fixedLabel("x", size); });
    // make returns a raw pointer, so the test takes ownership at once.
    std::unique_ptr<FlowLayoutView> owner(view);
    // The height of 10 is too small for the rows on purpose: rowsHeight has to follow from the
    // width alone.
    view->resize(300, 10);
    view->show();

    const auto& items = view->items();
    // Padded widths 120 + 140 fit 300; the third wraps.
    EXPECT_EQ(items[0]->geometry(), QRect(30, 10, 100, 20));
    // The first row is 260 wide and starts at (300 - 260) / 2 = 20. Adding 10 of padding puts the
    // first item at x = 30, and the second at 20 + 120 + 10 = 150.
    EXPECT_EQ(items[1]->geometry(), QRect(150, 10, 120, 20));
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1; the gap is the
    // padding of both neighbours, 10 + 10.
    EXPECT_EQ(items[1]->x() - items[0]->geometry().right() - 1, 20);
    EXPECT_EQ(items[2]->geometry(), QRect(105, 50, 90, 30));
    EXPECT_EQ(view->rowsHeight(), 40 + 50);
    EXPECT_EQ(view->heightForWidth(300), 90);

    // Wide enough for one row: the height follows.
    view->resize(500, 10);
    // 120 + 140 + 110 = 370 fits into 500, so one row remains, as high as its tallest item: 30 +
    // 20.
    EXPECT_EQ(view->rowsHeight(), 50);
}

TEST(TagCloudView, TextTagsAreTwentyPointsApartAndDuplicatesStaySeparate)
{
    TagCloudView cloud({"alpha", "beta", "alpha"}, Qt::black, Qt::white, 1, Qt::gray, 8);
    // Wide enough to keep all three tags in one row, so that neighbours can be compared.
    cloud.resize(2000, 100);
    cloud.show();
    // Layout requests are posted events and have to be delivered before geometry is read.
    QApplication::sendPostedEvents();
    FlowLayoutView* flow = cloud.flowLayout();

    const auto& items = flow->items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(static_cast<TagView*>(items[2])->tag(), "alpha");
    auto frame = [&](size_t index) { return static_cast<TagView*>(items[index])->tagFrame(); };
    for (size_t index = 1; index < items.size(); ++index) {
        EXPECT_EQ(frame(index).x() - (frame(index - 1).right() + 1), 20);
        EXPECT_EQ(frame(index).y(), 10);
    }
    const QSize tag = frame(0).size();
    // The tag is its text plus 20 by 10, and the laid-out item adds another 20 each way for the
    // spacing.
    EXPECT_EQ(tag, items[0]->fontMetrics().size(Qt::TextSingleLine, "alpha") + QSize(20, 10));
    EXPECT_EQ(flow->itemSizes().at(0), QSizeF(tag.width() + 20, tag.height() + 20));
}

TEST(TagView, ShowsTheWholeOutlineAcrossTheTagsEdge)
{
    TagView tag("wide outline", Qt::black, Qt::white, 4, Qt::red, 0);
    tag.resize(tag.sizeHint());
    QImage picture(tag.size(), QImage::Format_ARGB32);
    // Starting from transparent, a pixel the tag fails to paint cannot pass for red or white.
    picture.fill(Qt::transparent);
    tag.render(&picture);

    // The line is centred on the tag's edge (2 points in from the view's): both halves are painted.
    const int middle = picture.height() / 2;
    for (const int x : {0, 1, 2, 3}) {
        EXPECT_EQ(QColor(picture.pixel(x, middle)), QColor(Qt::red)) << x;
    }
    EXPECT_EQ(QColor(picture.pixel(5, middle)), QColor(Qt::white));
}

TEST(TagCloudView, EmptyCloudHasNoHeightAndCustomSpacingsPassThrough)
{
    TagCloudView empty(QStringList{}, Qt::black, Qt::white, 1, Qt::gray, 8);
    empty.resize(300, 50);
    empty.show();
    EXPECT_EQ(empty.flowLayout()->rowsHeight(), 0);

    const std::vector<int> widths{40, 60};
    std::unique_ptr<TagCloudView> custom(
        TagCloudView::make(widths, 0, 0, [](int width) { return fixedLabel("x", QSize(width, 20)); }));
    custom->resize(300, 50);
    custom->show();
    QApplication::sendPostedEvents();
    const auto& items = custom->flowLayout()->items();
    // Edge to edge.
    EXPECT_EQ(items[1]->x(), items[0]->geometry().right() + 1);
    // The items are 40 + 60 = 100 wide with no spacing, so the row starts at (300 - 100) / 2 =
    // 100.
    EXPECT_EQ(items[0]->x(), 100);
}

} // namespace
} // namespace FlowLayoutTests
