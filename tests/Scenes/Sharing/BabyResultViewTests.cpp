/*
 * Drives the baby card through configure() and reads the outcome from its pictures, label and
 * geometry. Test pictures have one flat colour, so a single pixel tells which of them is shown.
 * The card lives for a whole test, so a second configure() shows what is replaced and what is
 * carried over. The two sources fail differently: a child picture that cannot be read from its
 * file leaves the previous one in place, while parent text that cannot be decoded empties that
 * parent's picture.
 */
#include "Scenes/Sharing/BabyResultView.h"

#include "Platform/Foundation/Localization.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace BabyResultViewTests {
namespace {

Image solid(QColor colour)
{
    QImage bitmap(32, 32, QImage::Format_RGB32);
    bitmap.fill(colour);
    return Image(bitmap);
}

// With no picture this gives an invalid colour, which equals none of the expected ones, so the
// check fails instead of reading a null bitmap. The point (16, 16) lies inside the 32 x 32
// pictures made by solid().
QColor colourOf(const QvImageView* view)
{
    const Image& shown = view->image().image;
    return shown.isNull() ? QColor() : shown.bitmap().pixelColor(16, 16);
}

class BabyResultViewTest : public testing::Test {
protected:
    // A baby of `gender` whose own variant's picture is a file of `colour`.
    GeneratedBaby babyWithPicture(Gender gender, QColor colour)
    {
        // The name depends on the gender alone, so a second call for the same gender overwrites
        // the first file.
        const QString path = QDir(folder.path()).filePath(rawValue(gender) + ".png");
        EXPECT_TRUE(solid(colour).bitmap().save(path));
        GeneratedBaby baby{.uid = "baby",
                           .firstParent = QString::fromLatin1(solid(Qt::red).pngData().toBase64()),
                           .secondParent = QString::fromLatin1(solid(Qt::blue).pngData().toBase64())};
        baby.setGender(gender);
        // Fills the paths of this gender alone; the other variant is left without a picture.
        baby.media(gender) = BabyMediaPaths{.picturePath = path};
        return baby;
    }

    // Deletes the folder and its files when the test ends. Declared before the card, it is
    // destroyed after it.
    QTemporaryDir folder;
    BabyResultView card;
};

TEST_F(BabyResultViewTest, ShowsTheOwnVariantAndKeepsThePreviousPictureWhenThereIsNone)
{
    card.configure(babyWithPicture(Gender::girl, Qt::green), false);
    EXPECT_EQ(colourOf(card.childBlurableImageView()), QColor(Qt::green));
    EXPECT_EQ(colourOf(card.leftParentImageView()), QColor(Qt::red));
    EXPECT_EQ(colourOf(card.rightParentImageView()), QColor(Qt::blue));

    // The yellow picture belongs to the boy variant. Once the gender is girl the baby has no paths
    // of its own, so yellow must not show.
    GeneratedBaby withoutOwnPaths = babyWithPicture(Gender::boy, Qt::yellow);
    withoutOwnPaths.setGender(Gender::girl);
    card.configure(withoutOwnPaths, false);
    EXPECT_EQ(colourOf(card.childBlurableImageView()), QColor(Qt::green));

    // This call has just overwritten the girl's file with yellow, and the path is then pointed at
    // a name that was not written. Green can therefore come only from the picture already on the
    // card.
    GeneratedBaby unreadable = babyWithPicture(Gender::girl, Qt::yellow);
    unreadable.girl->picturePath = QDir(folder.path()).filePath("missing.png");
    card.configure(unreadable, false);
    EXPECT_EQ(colourOf(card.childBlurableImageView()), QColor(Qt::green));
}

TEST_F(BabyResultViewTest, ParentTextsThatAreNotBase64GiveEmptyParentPictures)
{
    GeneratedBaby baby = babyWithPicture(Gender::boy, Qt::green);
    // Puts valid parent pictures on the card first, so finding them empty later proves they were
    // cleared and not just unset.
    card.configure(baby, false);
    baby.firstParent = "not base64 at all!";
    baby.secondParent = QString();

    card.configure(baby, false);

    EXPECT_TRUE(card.leftParentImageView()->image().isEmpty());
    EXPECT_TRUE(card.rightParentImageView()->image().isEmpty());
    EXPECT_EQ(colourOf(card.childBlurableImageView()), QColor(Qt::green));
}

TEST_F(BabyResultViewTest, TheParentsSitOnThePicturesLowerEdgeLeavingTheBabyInView)
{
    // The card's widths on the sharing screen and in a history row of the 390-point window.
    for (const int width : {372, 324}) {
        SCOPED_TRACE(width);
        // The height is derived from the width, so the layout is checked at the proportions the
        // card asks for itself.
        card.resize(width, card.heightForWidth(width));
        card.show();
        const QRect baby = card.childBlurableImageView()->geometry();
        EXPECT_EQ(baby.width(), baby.height());
        for (const QWidget* parent :
             {static_cast<QWidget*>(card.leftParentImageView()), static_cast<QWidget*>(card.rightParentImageView())}) {
            const QRect circle = parent->geometry();
            // The pictures keep their lower fifth for the circles: the baby's face lies above it.
            EXPECT_GE(circle.top(), baby.top() + 0.8 * baby.height());
            // QRect::bottom() is the last row inside the rectangle, so for a card of height h the
            // limit is h - 1.
            EXPECT_LE(circle.bottom(), card.height() - 1) << "the circles are whole inside the card";
            EXPECT_FALSE(circle.intersects(card.watermarksImageView()->geometry()));
        }
    }
}

// `gender` is the variant the baby already has and `key` names the text expected on the cover: the
// opposite gender's, or the family text for either gender when isFamily is set.
struct RevealCase {
    const char* name;
    Gender gender;
    bool isFamily;
    const char* key;
};

class BabyResultRevealTest : public BabyResultViewTest, public testing::WithParamInterface<RevealCase> {};

TEST_P(BabyResultRevealTest, TheCoverInvitesToTheVariantNotMadeYet)
{
    card.configure(babyWithPicture(GetParam().gender, Qt::green), GetParam().isFamily);
    EXPECT_EQ(card.revealGenderLabel()->text(), localized(QString::fromLatin1(GetParam().key)));
}

// The last argument turns `name` into the end of the test's name, so it has to be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, BabyResultRevealTest,
                         testing::Values(RevealCase{"boy", Gender::boy, false, "sharing.reveal.girl"},
                                         RevealCase{"girl", Gender::girl, false, "sharing.reveal.boy"},
                                         RevealCase{"boyFamily", Gender::boy, true, "sharing.reveal.family"},
                                         RevealCase{"girlFamily", Gender::girl, true, "sharing.reveal.family"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace BabyResultViewTests
