/*
 * Tests a theme input slot and the screens it opens: camera, photo library, previous pictures,
 * celebrities and the preview. The shared state is a ThemeBuilderBinding; a PictureSelectionView
 * is tied to one index of it, presents its sheets on the root controller, and redraws when the
 * binding changes. A sheet writes its pick to that index and closes, so most tests click, then
 * read both the binding and root.presentedController(). Sheets built without a controller need
 * onAppear() called by hand before their contents are read. Camera, library and capture results
 * arrive through the main queue and are waited for.
 */
#include "Fakes/FakeAlertPresenter.h"
#include "Fakes/FakeCamera.h"
#include "Fakes/FakePhotoLibraryPicker.h"
#include "Fakes/FakeUrlOpener.h"
#include "Scenes/ThemeInputs/CameraView.h"
#include "Scenes/ThemeInputs/CelebritiesView.h"
#include "Scenes/ThemeInputs/CharactersView.h"
#include "Scenes/ThemeInputs/PhotoPlayerView.h"
#include "Scenes/ThemeInputs/PictureSelectionView.h"
#include "Scenes/ThemeInputs/ThemeBuilderBinding.h"
#include "Support/SceneFixture.h"
#include "Support/UserInput.h"
#include "TestSupport.h"
#include "UIComponents/Framework/HostingController.h"
#include "UIComponents/RemoteImage/RemoteImageView.h"
#include "UIComponents/Text/ShrinkingLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gmock/gmock.h>

namespace ThemeInputsTests {
namespace {

// Each type becomes one empty slot in the given order, so a type's position in the list is its
// slot index.
ThemeBuilder builderOf(std::vector<InputType> types)
{
    ThemeBuilder builder{.themeId = "t1", .inputImageItems = {}};
    for (const InputType type : types) {
        builder.inputImageItems.push_back({type, std::nullopt});
    }
    return builder;
}

// An empty url list gives a celebrity with no pictures, the case the sheet has to leave out.
Celebrity celebrityOf(const QString& name, std::vector<QString> urls)
{
    Celebrity celebrity;
    celebrity.name = name;
    for (const QString& url : urls) {
        celebrity.imgs.push_back(Picture{.url = url});
    }
    return celebrity;
}

// The sides differ, 8 by 6, so a decoded picture can be recognised by its size and swapped sides
// would show.
QByteArray pngBytes()
{
    return encodedPicture(filledPicture(8, 6, Qt::red), "PNG");
}

// Null when nothing is presented, when the controller is not a hosting one, or when it hosts
// another view, so one null check in a test covers all three.
template <class View> View* presentedView(ViewController& root)
{
    auto* host = dynamic_cast<HostingController*>(root.presentedController());
    return host ? dynamic_cast<View*>(host->rootView()) : nullptr;
}

// Gives each test its own camera, alerts, library and URL opener, and a builder with three empty
// slots.
class ThemeInputsTest : public SceneFixture {
protected:
    ThemeEnvironment environment()
    {
        // The celebrities function reads the catalogue when it is called, not now, so a test may
        // fill the catalogue after making the environment. It captures the fixture, which must
        // therefore outlive whatever uses it.
        return {.appManager = *appManager,
                .analyticsManager = analyticsManager,
                .socialManager = socialManager,
                .pictureCache = PlatformSet::current().pictureCache,
                .alerts = alerts,
                .camera = camera,
                .photoLibrary = photoLibrary,
                .urlOpener = urlOpener,
                .celebrities = [this] { return catalogue; }};
    }

    // The type is read from the binding once, when the slot is made. Later changes to the
    // binding's type do not alter what was passed here. The index must be 0, 1 or 2.
    std::unique_ptr<PictureSelectionView> slotAt(std::size_t index)
    {
        const InputType type = binding.value()->inputImageItems[index].type;
        return std::make_unique<PictureSelectionView>(environment(), root, index, type, binding);
    }

    // The fakes are shared pointers so that a test can set them up and inspect them while the
    // views under test hold the same objects.
    std::shared_ptr<FakeCamera> camera = std::make_shared<FakeCamera>();
    std::shared_ptr<FakeAlertPresenter> alerts = std::make_shared<FakeAlertPresenter>();
    std::shared_ptr<FakePhotoLibraryPicker> photoLibrary = std::make_shared<FakePhotoLibraryPicker>();
    std::shared_ptr<FakeUrlOpener> urlOpener = std::make_shared<FakeUrlOpener>();
    std::vector<Celebrity> catalogue;
    // Index 0 is the child, 1 the father and 2 the mother; the tests below rely on these
    // positions.
    ThemeBuilderBinding binding{builderOf({InputType::child, InputType::father, InputType::mother})};
};

// The order of the options matters as well as their presence, because other tests pick an option
// button by its index: 0 for camera or gallery, 1 for previous pictures, 2 for celebrities.
TEST(PictureSelectionOptionsTest, EachInputKindOffersItsWays)
{
    using enum InputOption;
    const std::vector<std::pair<InputType, std::vector<InputOption>>> table = {
        {InputType::celebrity, {celebrity}},
        {InputType::pet, {cameraGallery, character}},
        {InputType::child, {cameraGallery, character}},
        {InputType::grandParent, {cameraGallery, character}},
        {InputType::father, {cameraGallery, character, celebrity}},
        {InputType::parent, {cameraGallery, character, celebrity}},
    };
    for (const auto& [type, options] : table) {
        EXPECT_EQ(PictureSelectionView::options(type), options) << rawValue(type).toStdString();
    }
}

// Equality follows the id: a copy keeps it and is equal, while the same image under a fresh id is
// not.
TEST(ImageWrapperTest, IdentityMakesTheSamePictureTwoWrappers)
{
    const ImageWrapper first = ImageWrapper::make(Image(QImage(2, 2, QImage::Format_RGB32)));
    const ImageWrapper copy = first;
    const ImageWrapper sameImageNewId{QUuid::createUuid(), first.image};
    EXPECT_EQ(first, copy);
    EXPECT_NE(first, sameImageNewId);
}

TEST_F(ThemeInputsTest, SlotShowsItsOptionButtonsAndOnlyAFilledSlotOpensThePreview)
{
    const auto slot = slotAt(1);
    // A father offers all three ways, one button for each.
    EXPECT_EQ(slot->optionButtons().size(), 3u);
    EXPECT_FALSE(slot->isFilled());

    // A click on the empty slot must present nothing; the same click is repeated once the slot is
    // filled.
    QTest::mouseClick(slot->pictureButton(), Qt::LeftButton);
    EXPECT_EQ(root.presentedController(), nullptr);

    // The slot already exists when the binding changes, so it has to pick the change up by itself.
    binding.replace(1, InputType::father, ThemePhotoItem::remote("https://x/p.jpg"));
    EXPECT_TRUE(slot->isFilled());
    EXPECT_EQ(slot->picture()->remoteUrl(), QUrl("https://x/p.jpg"));
    QTest::mouseClick(slot->pictureButton(), Qt::LeftButton);
    const auto* preview = presentedView<PhotoPlayerView>(root);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->item(), ThemePhotoItem::remote("https://x/p.jpg"));
    EXPECT_EQ(preview->picture()->remoteUrl(), QUrl("https://x/p.jpg"));

    QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
    EXPECT_EQ(root.presentedController(), nullptr);
    // Looking at the picture and closing the preview must leave the slot's item as it was.
    EXPECT_EQ(binding.item(1), ThemePhotoItem::remote("https://x/p.jpg"));
}

TEST_F(ThemeInputsTest, PreviewPrefersTheRemotePictureOverTheLocalOne)
{
    ThemePhotoItem both = ThemePhotoItem::inMemory(Image(QImage(4, 2, QImage::Format_RGB32)));
    // The item now carries two sources, which leaves the preview a choice.
    both.remoteImageUrl = "https://x/r.jpg";
    PhotoPlayerView preview(InputType::pet, both);
    EXPECT_EQ(preview.picture()->remoteUrl(), QUrl("https://x/r.jpg"));
    // The loading state tells the sources apart: a remote picture still has to arrive, while the
    // in-memory picture below is loaded as soon as the view is built.
    EXPECT_EQ(preview.picture()->state(), RemoteImageView::State::loading);

    PhotoPlayerView local(InputType::pet, ThemePhotoItem::inMemory(Image(QImage(4, 2, QImage::Format_RGB32))));
    EXPECT_EQ(local.picture()->state(), RemoteImageView::State::loaded);
}

TEST_F(ThemeInputsTest, CelebrityPickWritesOnlyItsPairWithTheSlotsTypeAndCloses)
{
    // The celebrity without pictures comes first on purpose. Once it is left out, tile 0 must mean
    // Ada; an index into the unfiltered catalogue would hit the wrong entry. Ada has two pictures,
    // to show that the first is taken.
    catalogue = {celebrityOf("No pictures", {}), celebrityOf("Ada", {"https://x/ada1.jpg", "https://x/ada2.jpg"})};
    // Filled in advance, so the pick has to replace a picture and not merely fill a gap.
    binding.replace(2, InputType::mother, ThemePhotoItem::inMemory(Image(QImage(2, 2, QImage::Format_RGB32))));
    const auto slot = slotAt(2);

    QTest::mouseClick(slot->optionButtons()[2], Qt::LeftButton);
    EXPECT_EQ(eventNames(), std::vector<QString>{"input_celebrity_click"});
    auto* sheet = presentedView<CelebritiesView>(root);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->tileCount(), 1u) << "a celebrity without pictures is left out";
    EXPECT_EQ(sheet->celebrities().front().name, "Ada");

    QTest::mouseClick(sheet->tile(0), Qt::LeftButton);
    EXPECT_EQ(root.presentedController(), nullptr);
    const auto& items = binding.value()->inputImageItems;
    EXPECT_FALSE(items[0].item.has_value());
    EXPECT_FALSE(items[1].item.has_value());
    EXPECT_EQ(items[2].type, InputType::mother);
    // Compared with a purely remote item, so the earlier in-memory picture must not linger beside
    // the new address.
    EXPECT_EQ(items[2].item, ThemePhotoItem::remote("https://x/ada1.jpg"));
    EXPECT_EQ(slot->picture()->remoteUrl(), QUrl("https://x/ada1.jpg"));
}

TEST_F(ThemeInputsTest, CelebrityPickWithoutABuilderOnlyCloses)
{
    // Made without a builder, so there is no slot to write to.
    ThemeBuilderBinding empty;
    bool dismissed = false;
    CelebritiesView sheet(0, InputType::father, empty,
                          [] { return std::vector{celebrityOf("Ada", {"https://x/ada.jpg"})}; });
    // No controller presents this sheet, so its request to close is observed directly through the
    // signal.
    QObject::connect(&sheet, &HostedView::dismissRequested, [&] { dismissed = true; });
    sheet.onAppear();
    sheet.choose(sheet.celebrities().front());
    EXPECT_TRUE(dismissed);
    EXPECT_FALSE(empty.value().has_value());
}

TEST_F(ThemeInputsTest, PreviousPicturesAreFilteredByCompatibleKindAndSnapshotOnAppearance)
{
    const std::vector<std::pair<std::string, std::string>> stored = {
        {"g", "girl"}, {"m", "mother"}, {"b", "boy"}, {"f", "father"}, {"p", "pet"}, {"gm", "grand_mother"}};
    // Counts down as the documents are stored, making the first the newest: "g" gets 100, "m" 99,
    // "b" 98, "f" 97. Newest first then gives "g", "b" for a child and "m", "f" for a parent.
    std::int64_t created = 100;
    for (const auto& [id, type] : stored) {
        documents->setDocument(QString::fromStdString("users/u1/characters/" + id),
                               {{"id", id},
                                {"type", type},
                                {"img_url", "https://x/" + id + ".jpg"},
                                {"created_at", {{"$timestamp", created--}}}});
    }
    // The sheets copy the list when they appear, so all six must have arrived first. The list is
    // tested for presence before its size is read.
    ASSERT_TRUE(runMainQueueUntil([&] { return appManager->characters() && appManager->characters()->size() == 6; }));

    // A pet or grandparent sees only its own kind, a child sees girls and boys, and a celebrity
    // has no previous pictures at all.
    const std::vector<std::pair<InputType, std::vector<QString>>> table = {
        {InputType::child, {"g", "b"}}, {InputType::parent, {"m", "f"}}, {InputType::grandParent, {"gm"}},
        {InputType::pet, {"p"}},        {InputType::celebrity, {}},
    };
    for (const auto& [type, expected] : table) {
        CharactersView sheet(*appManager, 0, type, binding);
        sheet.onAppear();
        std::vector<QString> ids;
        for (const Character& character : sheet.shownCharacters()) {
            ids.push_back(character.id);
        }
        EXPECT_EQ(ids, expected) << rawValue(type).toStdString();
        EXPECT_EQ(sheet.tileCount(), expected.size());
    }

    // This sheet stays alive while a seventh picture is stored, unlike those in the loop, which
    // are rebuilt for each kind.
    CharactersView open(*appManager, 0, InputType::child, binding);
    open.onAppear();
    documents->setDocument(
        "users/u1/characters/new",
        {{"id", "new"}, {"type", "girl"}, {"img_url", "https://x/new.jpg"}, {"created_at", {{"$timestamp", 999}}}});
    ASSERT_TRUE(runMainQueueUntil([&] { return appManager->characters()->size() == 7; }));
    // Still "g" and "b", although the app manager already knows the new picture.
    EXPECT_EQ(open.shownCharacters().size(), 2u) << "published while open: shown on the next appearance";
    open.onAppear();
    // Its time of 999 is later than the 100 of "g", so it comes first after the second appearance.
    EXPECT_EQ(open.shownCharacters().front().id, "new");
}

TEST_F(ThemeInputsTest, PreviousPictureReplacesACameraPictureAndTakesTheSlotsType)
{
    documents->setDocument(
        "users/u1/characters/g",
        {{"id", "g"}, {"type", "girl"}, {"img_url", "https://x/g.jpg"}, {"created_at", {{"$timestamp", 1}}}});
    ASSERT_TRUE(runMainQueueUntil([&] { return appManager->characters() && !appManager->characters()->empty(); }));
    // Made before the replacement below, so the slot remembers child while the binding then says
    // boy. Made afterwards, it would read boy and the type check at the end could not tell the two
    // apart.
    const auto slot = slotAt(0);
    binding.replace(0, InputType::boy, ThemePhotoItem::inMemory(Image(QImage(2, 2, QImage::Format_RGB32))));

    // Button 1 of a child's slot opens the previous pictures.
    QTest::mouseClick(slot->optionButtons()[1], Qt::LeftButton);
    EXPECT_EQ(eventNames(), std::vector<QString>{"input_character_click"});
    auto* sheet = presentedView<CharactersView>(root);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->tileCount(), 1u);
    QTest::mouseClick(sheet->tile(0), Qt::LeftButton);

    EXPECT_EQ(root.presentedController(), nullptr);
    // The type goes from boy back to child: the pick writes the slot's own type, neither the one
    // found in the binding nor the "girl" of the stored picture.
    EXPECT_EQ(binding.value()->inputImageItems[0].type, InputType::child);
    EXPECT_EQ(binding.item(0), ThemePhotoItem::remote("https://x/g.jpg"));
}

TEST_F(ThemeInputsTest, DeniedCameraShowsThePermissionAlertAndWritesNothing)
{
    // Set before the click, because the denial has to be in force when Camera is chosen.
    camera->authorization = CameraAuthorization::denied;
    // The desktop's own opener, over a desktop that names no privacy settings but opens folders: the settings
    // folder opens.
    std::vector<QUrl> handedToDesktop;
    // A copy of the usual environment in which only the URL opener differs.
    ThemeEnvironment desktop = environment();
    // The fake desktop closes the other routes: no program starts, program output is empty, and
    // the only program found is xdg-open. What remains is openUrl, which records each address and
    // reports success.
    desktop.urlOpener = std::make_shared<DesktopUrlOpener>(
        "/home/someone/Settings",
        DesktopUrlOpener::Desktop{
            .openUrl =
                [&](const QUrl& url) {
                    handedToDesktop.push_back(url);
                    return true;
                },
            .startProgram = [](const QString&, const QStringList&) { return false; },
            .readProgramOutput = [](const QString&, const QStringList&,
                                    const DesktopUrlOpener::Desktop::ProgramOutput& output) { output(QString()); },
            .findProgram =
                [](const QString& name) { return name == "xdg-open" ? QString("/usr/bin/xdg-open") : QString(); },
            .currentDesktop = QString(),
            .browserVariable = QString()});
    // Built directly because slotAt() would use the fixture's own environment and its fake opener.
    const auto slot = std::make_unique<PictureSelectionView>(desktop, root, 0, InputType::child, binding);

    QTest::mouseClick(slot->optionButtons()[0], Qt::LeftButton);
    EXPECT_EQ(alerts->alerts.back().title, "Source");
    EXPECT_EQ(alerts->actionTitles(), (std::vector<QString>{"Photo library", "Camera", "Cancel"}));
    // Choosing Camera raises a second alert, so from here the last alert is the permission one.
    ASSERT_TRUE(alerts->tap("Camera"));

    EXPECT_EQ(eventNames(), std::vector<QString>{"input_camera_click"});
    EXPECT_EQ(alerts->alerts.back().title, "Permission denied");
    EXPECT_EQ(alerts->alerts.back().message, "Please allow access");
    EXPECT_EQ(alerts->actionTitles(), (std::vector<QString>{"Settings", "Cancel"}));
    EXPECT_EQ(root.presentedController(), nullptr);
    ASSERT_TRUE(alerts->tap("Settings"));
    // Exact equality: one address, the settings folder, handed over once.
    EXPECT_EQ(handedToDesktop, std::vector<QUrl>{QUrl::fromLocalFile("/home/someone/Settings")});
    EXPECT_FALSE(binding.item(0).has_value());
}

TEST_F(ThemeInputsTest, CameraOpensOnTheFrontAndItsPhotoFillsTheSlot)
{
    camera->authorization = CameraAuthorization::notDetermined;
    const auto slot = slotAt(0);
    // Called directly, which skips the alert that asks for the source.
    slot->chooseCamera();
    auto* cameraView = presentedView<CameraView>(root);
    ASSERT_NE(cameraView, nullptr);
    // Exactly one opening, and it is the front camera.
    EXPECT_EQ(camera->openedPositions, std::vector<CameraPosition>{CameraPosition::front});
    EXPECT_TRUE(cameraView->hasCamera());

    QTest::mouseClick(cameraView->shutterButton(), Qt::LeftButton);
    // The photo is delivered through the main queue; the camera view closing marks the point where
    // the slot can be read.
    ASSERT_TRUE(runMainQueueUntil([&] { return root.presentedController() == nullptr; }));
    EXPECT_EQ(camera->captureCount, 1);
    const auto item = binding.item(0);
    ASSERT_TRUE(item && item->uiImage);
    // A camera photo is held in memory only, with no remote address and no picker item.
    EXPECT_FALSE(item->remoteImageUrl || item->photosPickerItem);
    EXPECT_EQ(binding.value()->inputImageItems[0].type, InputType::child);
}

// The live preview fills the camera's view at the frame's own shape; the front camera's is mirrored, as a
// mirror shows the person in front of it. A frame that arrives after the view has gone is dropped.
TEST_F(ThemeInputsTest, ThePreviewShowsEachFrameFittedAndTheFrontCamerasMirrored)
{
    // Left half red, right half blue, so mirroring can be seen in a single pixel. Columns 0 to 19
    // are painted red over the blue fill and 20 to 39 stay blue.
    QImage frame(40, 20, QImage::Format_RGB32);
    frame.fill(Qt::blue);
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width() / 2; ++x) {
            frame.setPixelColor(x, y, Qt::red);
        }
    }
    // Expected colour on the left: mirrored for the front camera, so blue, and unchanged for the
    // back camera, so red.
    const std::pair<CameraPosition, QColor> positions[] = {{CameraPosition::front, Qt::blue},
                                                           {CameraPosition::back, Qt::red}};
    for (const auto& [position, leftColour] : positions) {
        SCOPED_TRACE(position == CameraPosition::front ? "front" : "back");
        CameraView view(
            *camera, [](const ImageWrapper&) {}, nullptr, position);
        view.resize(300, 400);
        view.show();
        auto* preview = view.findChild<QLabel*>();
        ASSERT_NE(preview, nullptr);
        // Empty before the first frame, which is what lets the wait below detect that frame's
        // arrival.
        ASSERT_TRUE(preview->pixmap().isNull());

        camera->showFrame(frame);
        ASSERT_TRUE(runMainQueueUntil([&] { return !preview->pixmap().isNull(); }));
        const QImage shown = preview->pixmap().toImage();
        EXPECT_EQ(shown.width(), preview->width()) << "a wide frame fills the preview's width";
        // The frame is 40 by 20, so the shown height must be half the shown width.
        EXPECT_EQ(shown.height(), preview->width() / 2) << "at the frame's shape";
        // Samples an eighth of the way across at mid height, well inside the left half and clear
        // of the middle, where scaling may blend the colours. In a picture 320 wide and 160 high
        // that is the pixel at 40, 80.
        EXPECT_EQ(shown.pixelColor(shown.width() / 8, shown.height() / 2), leftColour);
    }

    auto gone = std::make_unique<CameraView>(*camera, [](const ImageWrapper&) {});
    camera->showFrame(frame);
    // The view goes after the frame is sent but before the queue runs, so the frame finds no view
    // to draw on. Running the queue first would test an ordinary delivery instead.
    gone.reset();
    runMainQueueFor(std::chrono::milliseconds(20));
}

TEST_F(ThemeInputsTest, CameraWithoutADeviceSaysSoAndOnlyCancels)
{
    camera->hasCamera = false;
    bool written = false;
    CameraView view(*camera, [&](const ImageWrapper&) { written = true; });
    EXPECT_FALSE(view.hasCamera());
    // isHidden() is used because the view is never shown: isVisible() would be false for any of
    // its buttons, while this is true only for one explicitly hidden.
    EXPECT_TRUE(view.shutterButton()->isHidden());
    // Called directly, since the hidden shutter cannot be clicked. The short run of the queue
    // gives a stray photo time to arrive before the checks.
    view.takePhoto();
    runMainQueueFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(written);
    EXPECT_EQ(camera->captureCount, 0);
}

TEST_F(ThemeInputsTest, TheCameraLessScreenHoldsTheKeyboardOnCancelAndClosesOnEscape)
{
    camera->hasCamera = false;
    // Keyboard focus needs an active window, so the test stops here if it cannot get one.
    ASSERT_TRUE(showActive(window));
    const auto slot = slotAt(0);
    slot->chooseCamera();
    auto* cameraView = presentedView<CameraView>(root);
    ASSERT_NE(cameraView, nullptr);
    ASSERT_TRUE(waitUntilInputIsTaken(window));

    QAbstractButton* cancel = cameraView->cancelButton();
    EXPECT_TRUE(cancel->hasFocus());
    // The same button is drawn with and without focus. If both pictures were equal, a keyboard
    // user could not see where the focus is.
    const QImage focused = cancel->grab().toImage();
    cancel->clearFocus();
    EXPECT_NE(cancel->grab().toImage(), focused) << "the focus shows on Cancel";

    // Sent to the window after Cancel has lost the focus, so Escape must work without a focused
    // button.
    pressKey(window, Qt::Key_Escape);
    EXPECT_TRUE(runMainQueueUntil([&] { return root.presentedController() == nullptr; }));
    EXPECT_FALSE(binding.item(0).has_value());
}

TEST_F(ThemeInputsTest, LibraryPickIsWrittenEachTimeAndAnUndecodablePickIsDropped)
{
    // The fake library serves these bytes by path; the second entry is plain text that cannot be
    // decoded.
    photoLibrary->files = {{"/p/good.png", pngBytes()}, {"/p/bad.png", "not a picture"}};
    const auto slot = slotAt(1);

    photoLibrary->picked = PhotosPickerItem{"/p/bad.png"};
    slot->choosePhotoLibrary();
    // Looks for an exact message in the log shared by the whole process. Waiting for it proves
    // that the file was processed, so the empty slot below means dropped and not merely still
    // loading.
    const auto logged = [](const QString& message) {
        return std::ranges::count(FakePlatform::shared().logLibrary->messages(), message) > 0;
    };
    ASSERT_TRUE(runMainQueueUntil([&] { return logged("The picked file for theme input 1 is not a picture"); }));
    EXPECT_FALSE(binding.item(1).has_value());
    EXPECT_EQ(eventNames(), std::vector<QString>{"input_gallery_click"});

    photoLibrary->picked = PhotosPickerItem{"/p/good.png"};
    std::vector<std::optional<Image>> written;
    // Connected after the bad pick, so only the two good picks can add entries.
    QObject::connect(&binding, &ThemeBuilderBinding::changed, [&] { written.push_back(binding.item(1)->uiImage); });
    // The same file is picked twice in a row, and the second pick must be written as well, not
    // skipped as unchanged.
    slot->choosePhotoLibrary();
    slot->choosePhotoLibrary();
    ASSERT_TRUE(runMainQueueUntil([&] { return written.size() == 2; }));
    const auto item = binding.item(1);
    ASSERT_TRUE(item && item->uiImage);
    // Once decoded, the item holds the picture itself and no longer the picker's reference.
    EXPECT_FALSE(item->photosPickerItem.has_value());
    EXPECT_EQ(item->uiImage->bitmap().size(), QSize(8, 6));
}

TEST_F(ThemeInputsTest, SheetGridMakesTilesOnlyForTheRowsInView)
{
    // Thirty entries make ten rows of three, more than the sheet's height can show.
    for (int number = 0; number < 30; ++number) {
        catalogue.push_back(
            celebrityOf(QString("Celebrity %1").arg(number), {QString("https://x/%1.jpg").arg(number)}));
    }
    CelebritiesView sheet(0, InputType::father, binding, [this] { return catalogue; });
    sheet.resize(390, 600);
    sheet.show();
    sheet.onAppear();
    // Counts the entries, not the widgets: tile() gives null for an entry whose row has not been
    // made, which is how the helper below finds the built ones.
    ASSERT_EQ(sheet.tileCount(), 30u);

    auto built = [&] {
        std::vector<std::size_t> indices;
        for (std::size_t index = 0; index < sheet.tileCount(); ++index) {
            if (sheet.tile(index) != nullptr) {
                indices.push_back(index);
            }
        }
        return indices;
    };
    const auto first = built();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), 0u);
    // Fewer than 15 tiles means at most four full rows out of ten.
    EXPECT_LT(first.size(), 15u) << "rows below the sheet are not made";
    EXPECT_EQ(first.size() % 3, 0u) << "whole rows of three";

    auto* scroll = sheet.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // Jumps to the end in one step, so the middle rows never come into view. The last row must be
    // made, yet the total has to stay below 30.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    EXPECT_NE(sheet.tile(29), nullptr) << "the last row, once scrolled to";
    EXPECT_LT(built().size(), 30u) << "the rows scrolled past are never made";
}

TEST_F(ThemeInputsTest, SheetTitleAndCelebrityNamesShrinkToFitAndAnEmptySheetShowsItsHeader)
{
    catalogue = {celebrityOf("A name far too long to fit on two lines of a narrow tile", {"https://x/a.jpg"})};
    CelebritiesView sheet(0, InputType::father, binding, [this] { return catalogue; });
    sheet.resize(390, 600);
    sheet.show();
    sheet.onAppear();
    // Delivers pending layout and resize events, so that the label has its final width and font
    // before it is measured.
    QApplication::sendPostedEvents();
    ASSERT_NE(sheet.tile(0), nullptr);
    const auto* name = sheet.tile(0)->findChild<ShrinkingLabel*>();
    ASSERT_NE(name, nullptr);
    // One line break means two lines.
    EXPECT_LE(name->text().count('\n'), 1) << "at most two lines";
    EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
    // The name is shrunk to the lower limit of 0.6 times 16, which is 9.6. Pixel sizes are whole
    // numbers, so only 10 lies within 0.5 of it; 9 would be 0.6 away.
    EXPECT_NEAR(name->font().pixelSize(), 16 * 0.6, 0.5);

    CharactersView empty(*appManager, 0, InputType::pet, binding);
    // Narrow on purpose, so that the title has to shrink.
    empty.resize(200, 400);
    empty.show();
    empty.onAppear();
    QApplication::sendPostedEvents();
    EXPECT_EQ(empty.tileCount(), 0u);
    EXPECT_TRUE(empty.title()->isVisible());
    EXPECT_TRUE(empty.closeButton()->isVisible());
    EXPECT_EQ(empty.closeButton()->size(), QSize(24, 24));
    EXPECT_EQ(empty.title()->fullText(), "Previous pictures");
    EXPECT_LT(empty.title()->font().pixelSize(), 20) << "the title shrinks to fit";
    // The same factor sets the title's lower limit: 0.6 times 20 is 12, so sizes from 12 to 19
    // pass.
    EXPECT_GE(empty.title()->font().pixelSize(), 20 * 0.6);
    const QImage drawn = empty.grab().toImage();
    // Sampled near the bottom left corner, away from the header, where only the background is
    // drawn.
    EXPECT_EQ(drawn.pixelColor(5, drawn.height() - 5), QColor(16, 20, 55)) << "the sheet's own background";
    EXPECT_TRUE(empty.findChildren<QLabel*>().size() == 1u) << "no message besides the title";
}

TEST_F(ThemeInputsTest, SlotKeepsItsTagInsideTheCardsRoundedCorner)
{
    const auto slot = slotAt(0);
    // The mask limits where the widget and its children are drawn, so the tag is clipped with the
    // card. The first two points lie in the cut corner; the last two are inside the card.
    const QRegion card = slot->mask();
    EXPECT_FALSE(card.contains(QPoint(0, 0))) << "the tag's square corner is cut";
    EXPECT_FALSE(card.contains(QPoint(1, 1)));
    EXPECT_TRUE(card.contains(QPoint(6, 6)));
    EXPECT_TRUE(card.contains(QPoint(165, 100)));
}

} // namespace
} // namespace ThemeInputsTests
