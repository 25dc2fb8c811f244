/*
 * Exercises the first two screens of a themed road separately, each built directly over
 * ThemeRoadServices fakes with no controller presenting it. A theme from themeOf lists input
 * types, and a ThemeBuilderBinding holds one slot per listed type, which the tests fill by
 * position. Because nothing presents the screens, a test calls appear() itself wherever it wants
 * appearance events. Results are read back from the binding, the widgets and the recorded
 * analytics events.
 */
#include "Scenes/SuperApp/PicturesSelection/PicturesSelectionView.h"
#include "Scenes/SuperApp/PicturesSelection/PicturesSelectionViewModel.h"
#include "Scenes/SuperApp/ThemeDetail/InputTagView.h"
#include "Scenes/SuperApp/ThemeDetail/ThemeBuilderView.h"
#include "Scenes/SuperApp/ThemeDetail/ThemeBuilderViewModel.h"
#include "Scenes/SuperApp/ThemeRoadServices.h"
#include "UIComponents/FlowLayout/FlowLayoutView.h"
#include "UIComponents/RemoteImage/RemoteImageView.h"
#include "UIComponents/Styles/CapsuleButton.h"
#include "UIComponents/TagCloud/TagCloudView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace ThemeDetailAndInputsTests {
namespace {

// QImage leaves the pixels of a sized bitmap uninitialised, so the fill gives the picture defined
// contents.
Image smallPicture()
{
    QImage bitmap(8, 8, QImage::Format_RGB32);
    bitmap.fill(Qt::blue);
    return Image(bitmap);
}

// Listing mother twice shows that slots are addressed by position, not by kind: filling slot 0
// must leave slot 1, of the same type, empty.
TEST(ThemeBuilderViewModelTest, EachAppearanceSendsTheScreenEventAndKeepsTheChosenPictures)
{
    ThemeRoadServices services;
    ThemeBuilderViewModel detail(themeOf("t", {InputType::mother, InputType::mother, InputType::pet}),
                                 services.analyticsManager);
    EXPECT_FALSE(detail.themeBuilder()->value().has_value()) << "no builder before the first appearance";

    detail.appear();
    {
        // The block ends this reference before the builder is changed below, and frees the name
        // for the second look.
        const std::optional<ThemeBuilder>& builder = detail.themeBuilder()->value();
        ASSERT_TRUE(builder.has_value());
        EXPECT_EQ(builder->themeId, "t");
        // Fatal on a wrong count, because the code below indexes into the slots.
        ASSERT_EQ(builder->inputImageItems.size(), 3u);
        for (const ThemeInputSlot& slot : builder->inputImageItems) {
            EXPECT_FALSE(slot.item.has_value()) << "the first appearance starts with every slot empty";
        }
        EXPECT_EQ(builder->inputImageItems[1].type, InputType::mother);
    }

    // WHEN a screen laid over the road (the camera, a preview) closes and the road appears again
    detail.themeBuilder()->replace(0, InputType::mother, ThemePhotoItem::remote("https://example.org/m.jpg"));
    detail.appear();

    // THEN the picture chosen before is still in its slot, and the screen event is sent again
    const std::optional<ThemeBuilder>& builder = detail.themeBuilder()->value();
    ASSERT_TRUE(builder.has_value());
    ASSERT_TRUE(builder->inputImageItems[0].item.has_value());
    EXPECT_EQ(builder->inputImageItems[0].item->remoteImageUrl, "https://example.org/m.jpg");
    EXPECT_FALSE(builder->inputImageItems[1].item.has_value());
    // Two calls to appear() give exactly two events, so filling the slot in between sends none.
    // The fatal check also guards the index 1 used next.
    ASSERT_EQ(services.analytics->events().size(), 2u);
    EXPECT_EQ(services.analytics->events()[1].name, "theme_screen");
    EXPECT_FALSE(services.analytics->events()[1].parameters.has_value());
}

TEST(ThemeBuilderViewTest, ShowsOneTagPerListedInputAndPlaceholdersWithoutCovers)
{
    ThemeRoadServices services;
    ThemeBuilderViewModel detail(themeOf("t", {InputType::mother, InputType::mother}), services.analyticsManager);
    ThemeBuilderView view(detail, services.pictureCache);
    view.resize(390, 844);
    view.show();
    // A spy counts only signals emitted after it is built, so it has to exist before the click.
    QSignalSpy closes(&view, &ThemeBuilderView::closeTapped);

    std::vector<QString> tags;
    for (QWidget* item : view.tags()->flowLayout()->items()) {
        // The cast is unchecked, so the loop relies on each item of the flow layout being an
        // InputTagView.
        tags.push_back(static_cast<InputTagView*>(item)->label()->text());
    }
    EXPECT_EQ(tags, (std::vector<QString>{"Mom photo", "Mom photo"}));
    // Gives queued work a chance to run, so that a cover request made late would show up in the
    // checks for an empty cover and an untouched cache.
    runMainQueueFor(std::chrono::milliseconds(20));
    EXPECT_EQ(view.cover()->state(), RemoteImageView::State::empty);
    EXPECT_EQ(view.inputCover()->height(), 70) << "the input row keeps its place without a picture";
    EXPECT_TRUE(services.pictureCache->requested.empty());
    EXPECT_DOUBLE_EQ(view.cover()->fadeInSeconds(), 0.33) << "the covers ease in as they arrive";
    EXPECT_DOUBLE_EQ(view.inputCover()->fadeInSeconds(), 0.33);

    QTest::mouseClick(view.closeButton(), Qt::LeftButton);
    EXPECT_EQ(closes.count(), 1);
}

TEST(InputTagViewTest, NamesTheInputKindFollowedByPhoto)
{
    const std::vector<std::pair<InputType, QString>> cases{{InputType::mother, "Mom photo"},
                                                           {InputType::grandParent, "Grand Parent photo"},
                                                           {InputType::pet, "Pet photo"}};
    for (const auto& [type, text] : cases) {
        EXPECT_EQ(InputTagView::text(type), text);
    }
}

TEST(PicturesSelectionViewModelTest, AppearanceSendsBothEventsInOrder)
{
    ThemeRoadServices services;
    // The binding holds no builder and the theme has no inputs: sending the appearance events
    // depends on neither.
    PicturesSelectionViewModel inputs(themeOf("t", {}), std::make_shared<ThemeBuilderBinding>(),
                                      services.analyticsManager);
    inputs.appear();
    inputs.appear();
    // The whole pair repeats on the second appearance, so the events are not limited to once per
    // view model.
    EXPECT_EQ(services.analytics->eventNames(), (std::vector<QString>{"theme_continue_button", "input_theme_screen",
                                                                      "theme_continue_button", "input_theme_screen"}));
}

TEST(PicturesSelectionViewModelTest, GenerateNeedsAPictureInEverySlot)
{
    // One row of the table. An unset entry in items leaves the slot as the builder made it, while
    // a set entry is written even if it carries no picture, as in the last row. Items must not
    // outnumber inputTypes, since both are indexed by the same position.
    struct Case {
        const char* name;
        std::vector<InputType> inputTypes;
        std::vector<std::optional<ThemePhotoItem>> items;
        bool complete;
    };
    const std::vector<Case> cases{
        {"a theme that needs nothing", {}, {}, true},
        {"an empty slot",
         {InputType::mother, InputType::father},
         {ThemePhotoItem::inMemory(smallPicture()), {}},
         false},
        {"a picked item not loaded yet",
         {InputType::pet},
         {ThemePhotoItem{.photosPickerItem = PhotosPickerItem{"a.jpg"}}},
         false},
        {"local and remote pictures",
         {InputType::mother, InputType::celebrity},
         {ThemePhotoItem::inMemory(smallPicture()), ThemePhotoItem::remote("https://example.org/c.jpg")},
         true},
        {"an upload that gave nothing", {InputType::pet}, {ThemePhotoItem{}}, false},
    };
    ThemeRoadServices services;
    for (const Case& testCase : cases) {
        const GenerationTheme theme = themeOf("t", testCase.inputTypes);
        auto binding = std::make_shared<ThemeBuilderBinding>();
        // The builder goes in first because the replacements below fill slots that belong to it.
        binding->set(ThemeBuilder::forTheme(theme));
        // For the row without inputs this loop does not run, and hasAllInputs() is expected to be
        // true with nothing to check.
        for (std::size_t position = 0; position < testCase.items.size(); ++position) {
            if (testCase.items[position]) {
                binding->replace(position, testCase.inputTypes[position], *testCase.items[position]);
            }
        }
        PicturesSelectionViewModel inputs(theme, binding, services.analyticsManager);
        // A slot counts only once it has a local or remote picture; a picker item still waiting to
        // be loaded does not. With one picture for two slots the answer is false.
        EXPECT_EQ(inputs.hasAllInputs(), testCase.complete) << testCase.name;
    }

    const Alert alert = PicturesSelectionViewModel::inputMissingAlert();
    EXPECT_EQ(alert.title, "Input missing");
    EXPECT_EQ(alert.message, "Add all inputs for your theme");
    ASSERT_EQ(alert.actions.size(), 1u);
    EXPECT_EQ(alert.actions[0].title, "Ok");
    EXPECT_EQ(alert.actions[0].role, AlertAction::Role::cancel);
}

TEST(PicturesSelectionViewTest, LaysOutOneSlotPerInputInOrderAndReportsGenerate)
{
    ThemeRoadServices services;
    const GenerationTheme theme = themeOf("t", {InputType::mother, InputType::father, InputType::pet});
    auto binding = std::make_shared<ThemeBuilderBinding>();
    binding->set(ThemeBuilder::forTheme(theme));
    PicturesSelectionViewModel inputs(theme, binding, services.analyticsManager);
    // Declared before the view, because the factory given to the view writes into it by reference.
    std::vector<std::pair<std::size_t, InputType>> made;
    PicturesSelectionView view(inputs, [&](std::size_t index, InputType type) {
        made.emplace_back(index, type);
        // Returned without a parent and never deleted here, so the view has to take the widget
        // over. The fixed size gives each slot a real height, which makes the vertical positions
        // below distinct.
        auto* slot = new QWidget;
        slot->setFixedSize(330, 200);
        return slot;
    });
    view.resize(390, 844);
    view.show();
    QSignalSpy generates(&view, &PicturesSelectionView::generateTapped);

    using Made = std::vector<std::pair<std::size_t, InputType>>;
    // Comparing the full list checks three things together: one call per input, rising indices,
    // and the type that belongs to each index.
    EXPECT_EQ(made, (Made{{0, InputType::mother}, {1, InputType::father}, {2, InputType::pet}}));
    ASSERT_EQ(view.slotViews().size(), 3u);
    // Creation order alone does not prove placement, so the positions are compared too: a smaller
    // y is higher on the screen.
    EXPECT_LT(view.slotViews()[0]->y(), view.slotViews()[1]->y());
    EXPECT_LT(view.slotViews()[1]->y(), view.slotViews()[2]->y());
    QTest::mouseClick(view.generateButton(), Qt::LeftButton);
    EXPECT_EQ(generates.count(), 1);
    // The test never calls inputs.appear(), so an event here could only come from showing the view
    // or clicking the button.
    EXPECT_TRUE(services.analytics->events().empty()) << "the screen sends nothing on Generate";
}

} // namespace
} // namespace ThemeDetailAndInputsTests
