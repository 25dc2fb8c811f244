/*
 * Checks how a theme's input slots are laid out, filled and turned into generation inputs, and how
 * pictures held in memory are uploaded before that. builderFor makes a builder from a list of
 * input types, so a slot's index in a test is the position of its type in that list. The upload
 * tests pass in lambdas that find the builder, take a picture to send and hear of the end. They
 * keep the completion they are handed and call it by hand, so no network is needed and the state
 * between two answers can be looked at.
 */
#include "Managers/ThemeInputsUpload.h"
#include "Models/ThemeBuilder.h"
#include "TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace ThemeBuilderTests {
namespace {

// Every pixel gets the same colour, so two calls with the same size give separate pictures with
// equal pixels; the equality cases depend on that.
Image picture(int width, int height)
{
    QImage bitmap(width, height, QImage::Format_RGB32);
    bitmap.fill(Qt::darkCyan);
    return Image(bitmap);
}

// The theme id is fixed at "t1"; a test that needs a builder of another theme has to make it
// itself.
ThemeBuilder builderFor(std::vector<InputType> inputTypes)
{
    GenerationTheme theme;
    theme.id = "t1";
    theme.inputTypes = std::move(inputTypes);
    return ThemeBuilder::forTheme(theme);
}

std::vector<InputType> typesOf(const ThemeBuilder& builder)
{
    std::vector<InputType> types;
    for (const ThemeInputSlot& slot : builder.inputImageItems) {
        types.push_back(slot.type);
    }
    return types;
}

TEST(ThemeBuilderTest, SlotsFollowTheThemeAndFillingOneLeavesTheOthers)
{
    ThemeBuilder builder = builderFor({InputType::mother, InputType::father, InputType::child});
    EXPECT_EQ(builder.themeId, "t1");
    EXPECT_EQ(typesOf(builder), (std::vector{InputType::mother, InputType::father, InputType::child}));
    EXPECT_TRUE(std::ranges::none_of(builder.inputImageItems, [](const auto& slot) { return slot.item.has_value(); }));

    const ThemeBuilder before = builder;
    EXPECT_TRUE(builder.fill(1, ThemePhotoItem::remote("file:///previous.jpg")));
    // Three slots have the indexes 0 to 2, so 3 is the first one outside: fill answers false and
    // changes nothing.
    EXPECT_FALSE(builder.fill(3, ThemePhotoItem::remote("file:///outside.jpg")));

    EXPECT_EQ(typesOf(builder), typesOf(before));
    EXPECT_FALSE(builder.inputImageItems[0].item.has_value());
    EXPECT_EQ(builder.inputImageItems[1].item, ThemePhotoItem::remote("file:///previous.jpg"));
    EXPECT_FALSE(builder.inputImageItems[2].item.has_value());
    EXPECT_FALSE(before.inputImageItems[1].item.has_value()); // a copy is its own value
    EXPECT_TRUE(builderFor({}).inputImageItems.empty());
}

TEST(ThemePhotoItemTest, EqualityAndHashCompareFieldByField)
{
    const Image image = picture(4, 4);
    // A copied Image still counts as the same picture, while a second picture(4, 4) does not,
    // although its pixels match.
    const Image sameObject = image;
    const ThemePhotoItem url = ThemePhotoItem::remote("https://x/a.jpg");
    const ThemePhotoItem urlAndImage{.uiImage = image, .remoteImageUrl = "https://x/a.jpg"};
    struct Case {
        const char* name;
        ThemePhotoItem left;
        ThemePhotoItem right;
        bool equal;
    };
    const std::vector<Case> cases = {
        {"same url", url, ThemePhotoItem::remote("https://x/a.jpg"), true},
        {"other url", url, ThemePhotoItem::remote("https://x/b.jpg"), false},
        {"url against url and image", url, urlAndImage, false},
        {"nothing against nothing", {}, {}, true},
        {"nothing against an empty url", {}, ThemePhotoItem::remote(""), false},
        {"shared picture", ThemePhotoItem::inMemory(image), ThemePhotoItem::inMemory(sameObject), true},
        {"equal pixels, other picture", ThemePhotoItem::inMemory(image), ThemePhotoItem::inMemory(picture(4, 4)),
         false},
        {"same library file",
         {.photosPickerItem = PhotosPickerItem{"/p/a.jpg"}},
         {.photosPickerItem = PhotosPickerItem{"/p/a.jpg"}},
         true},
        {"other library file",
         {.photosPickerItem = PhotosPickerItem{"/p/a.jpg"}},
         {.photosPickerItem = PhotosPickerItem{"/p/b.jpg"}},
         false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.left == entry.right, entry.equal);
        // Equal items must have equal hashes, or a hashed container would not find them. Unequal
        // items may share a hash, so nothing is asked of those.
        if (entry.equal) {
            EXPECT_EQ(qHash(entry.left), qHash(entry.right));
        }
    }
}

TEST(ThemeBuilderTest, GenerationInputsComeFromSlotsWithAnAddressInSlotOrder)
{
    ThemeBuilder builder =
        builderFor({InputType::grandParent, InputType::child, InputType::celebrity, InputType::mother, InputType::pet});
    builder.fill(0, ThemePhotoItem::remote("https://x/grandpa.jpg"));
    builder.fill(1, ThemePhotoItem::inMemory(picture(4, 4)));
    builder.fill(2, ThemePhotoItem::remote("https://x/star.jpg"));
    builder.fill(3, ThemePhotoItem{}); // an item, but without a picture
    // the pet's slot stays without item

    const auto inputs = builder.generationInputs();
    // Slots 0 and 2 remain: slot 1 has a picture but no address, slot 3 an item with neither, slot
    // 4 no item at all. The assertion ends the test on another size, because the next lines index
    // the list.
    ASSERT_EQ(inputs.size(), 2u);
    // The input carries the name of the character type and not of the slot's own type: a
    // grandParent slot goes out as "grand_father", a celebrity slot as "father".
    EXPECT_EQ(inputs[0], (GenerateFromThemeInput{"grand_father", "https://x/grandpa.jpg", "", ""}));
    EXPECT_EQ(inputs[1], (GenerateFromThemeInput{"father", "https://x/star.jpg", "", ""}));
}

TEST(ThemeInputsUploadTest, LocalPicturesAreUploadedOneByOneAndReplacedByTheirAddress)
{
    ThemeBuilder builder = builderFor({InputType::child, InputType::mother, InputType::grandMother, InputType::pet});
    builder.fill(0, ThemePhotoItem::inMemory(picture(1040, 600)));
    builder.fill(1, ThemePhotoItem::remote("https://x/mum.jpg"));
    builder.fill(2, ThemePhotoItem::inMemory(picture(300, 200)));
    builder.fill(3, ThemePhotoItem{});

    struct Upload {
        QString base64;
        CharacterType type;
        ThemeInputsUpload::UploadCompletion completion;
    };
    std::vector<Upload> uploads;
    bool done = false;
    // Slots 0 and 2 hold pictures without an address, so two uploads are expected from four slots.
    // The recording lambda does not answer, which leaves the run waiting until the test calls a
    // completion.
    ThemeInputsUpload::run([&] { return &builder; },
                           [&](const QString& base64, CharacterType type, auto completion) {
                               uploads.push_back({base64, type, std::move(completion)});
                           },
                           [&] { done = true; });

    // One at a time: the second upload starts only after the first answered.
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].type, CharacterType::boy);
    const Image sent = Image::decode(QByteArray::fromBase64(uploads[0].base64.toLatin1()));
    // 1040 x 600 arrives as 520 x 300: both sides are halved, so the proportions stay.
    EXPECT_EQ(sent.bitmap().size(), QSize(520, 300));
    // The answer moves the run on within this call: slot 0 gets the address, slot 1 is passed over
    // because it already has one, and the picture of slot 2 is handed to the upload lambda.
    uploads[0].completion(UploadCharacterResponse{true, {"c1", "https://x/child.jpg"}});

    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[1].type, CharacterType::grandMother);
    // An empty answer is a failed upload. Slot 2 then ends with an empty item in place of its
    // picture, and the run still reaches its end.
    uploads[1].completion(std::nullopt);

    EXPECT_TRUE(done);
    EXPECT_EQ(builder.inputImageItems[0].item, ThemePhotoItem::remote("https://x/child.jpg"));
    EXPECT_EQ(builder.inputImageItems[1].item, ThemePhotoItem::remote("https://x/mum.jpg"));
    EXPECT_EQ(builder.inputImageItems[2].item, ThemePhotoItem{});
    EXPECT_EQ(builder.inputImageItems[3].item, ThemePhotoItem{});
    EXPECT_EQ(builder.generationInputs().size(), 2u);
}

TEST(ThemeInputsUploadTest, NothingIsWrittenIntoABuilderThatIsGoneOrReplaced)
{
    std::optional<ThemeBuilder> shared = builderFor({InputType::girl});
    shared->fill(0, ThemePhotoItem::inMemory(picture(20, 20)));
    ThemeInputsUpload::UploadCompletion answer;
    bool done = false;
    ThemeInputsUpload::run([&] { return shared ? &*shared : nullptr; },
                           [&](const QString&, CharacterType, auto completion) { answer = std::move(completion); },
                           [&] { done = true; });
    ASSERT_TRUE(answer);

    GenerationTheme otherTheme;
    otherTheme.id = "t2";
    otherTheme.inputTypes = {InputType::girl};
    // Assigning to a filled optional keeps the builder at the same address, and the slot type is
    // girl again, so neither the pointer nor the slot tells the two builders apart; the theme id,
    // "t2" against "t1", does.
    shared = ThemeBuilder::forTheme(otherTheme);
    answer(UploadCharacterResponse{true, {"c1", "https://x/girl.jpg"}});
    EXPECT_TRUE(done);
    // The late answer ends the run but must not put the picture of the old theme into the new one.
    EXPECT_FALSE(shared->inputImageItems[0].item.has_value());

    done = false;
    // With no builder from the start, the run has to report its end at once and ask for no upload.
    // The flag was reset above because the first run had already set it.
    ThemeInputsUpload::run([&]() -> ThemeBuilder* { return nullptr; },
                           [&](const QString&, CharacterType, auto) { ADD_FAILURE() << "nothing to upload"; },
                           [&] { done = true; });
    EXPECT_TRUE(done);
}

} // namespace
} // namespace ThemeBuilderTests
