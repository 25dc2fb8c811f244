/*
 * Plays a whole session through the Driver: first start, picture upload, choosing parents, making
 * and sharing a baby, history, then the theme road and the permission modals. The usual pattern is
 * to tap, wait for a sign of the next screen, let it settle, and call step to picture and check
 * it. Later steps start from the screen the earlier ones left, so their order matters. Problems
 * are recorded as walk errors in the Driver instead of stopping the process, and the helpers add
 * checks a picture alone can't make, such as image sizes and filled slots.
 */
#include "TourWalk.h"

#include "App/MainWindow.h"
#include "App/TopScreen.h"
#include "Managers/ParentsManager.h"
#include "Platform/Foundation/Localization.h"
#include "Scenes/BrowseCelebrities/BrowseCelebritiesCollectionViewCell.h"
#include "Scenes/GeneratingBaby/ProgressSentences.h"
#include "Scenes/Results/ResultView.h"
#include "Scenes/ThemeInputs/CameraView.h"
#include "Scenes/ThemeInputs/PictureSelectionView.h"
#include "Support/TestPaths.h"
#include "UIComponents/Loading/LoadingView.h"
#include "UIComponents/Modal/QvModalViewController.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTextDocument>
#include <QTimer>

namespace Tour {

namespace {

// The name is read as Latin-1, which is enough for the plain ASCII file names used here.
QString fixture(const char* name)
{
    return TestPaths::fixture(QStringLiteral("faces/") + QLatin1String(name));
}

// Keys are decoded as UTF-8 because some are whole sentences with characters outside ASCII: "Let’s
// go!" has a curly apostrophe, and read as Latin-1 it would become another key.
QString text(const char* key)
{
    return localized(QString::fromUtf8(key));
}

// Looks at the top-level windows first and then among their children, so a dialog nested inside
// another window is found too. Hidden dialogs are passed over, because one that was already
// answered may still exist. Null when none is visible.
QFileDialog* fileDialog()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog != nullptr && dialog->isVisible()) {
            return dialog;
        }
        for (auto* dialog : top->findChildren<QFileDialog*>()) {
            if (dialog->isVisible()) {
                return dialog;
            }
        }
    }
    return nullptr;
}

// Answers the photo library's file dialog with a picture, as a person choosing it would.
bool choosePicture(Driver& driver, const QString& path, bool capture = false)
{
    // The dialog is looked up again after this wait and used without a null check, so the early
    // return is what keeps the code below from running without one.
    if (!driver.waitFor([] { return fileDialog() != nullptr; }, 5000, QStringLiteral("the photo library"))) {
        return false;
    }
    if (capture) {
        driver.settle(300);
        driver.capture(QStringLiteral("photo-library"));
    }
    QFileDialog* dialog = fileDialog();
    // Typed into the file name field, as a person pasting the path would.
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->setText(path);
    }
    // A refused answer opens a message box inside accept(); it is reported and closed.
    QTimer::singleShot(2000, dialog, [&driver] {
        // Runs inside the message box's own event loop, while accept() below has not returned yet;
        // without the reject() the walk would hang there. The dialog is the timer's context
        // object, so if it is destroyed within the 2 seconds the callback is dropped.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(top); box != nullptr && box->isVisible()) {
                driver.walkError(QStringLiteral("the photo library refused the picture: ") + box->text());
                box->reject();
            }
        }
    });
    // Called by name through the meta-object because QFileDialog's accept() is protected. The call
    // is direct, so it returns after the dialog has handled the answer. The true below means that
    // an answer was given, not that the picture was accepted.
    QMetaObject::invokeMethod(dialog, "accept");
    return true;
}

// Compares the start only, for texts whose end varies, such as one with a name or gender filled
// in. Widgets without a text property give an empty string.
bool textStartingWith(const Driver& driver, const QString& prefix)
{
    for (QWidget* widget : driver.shownWidgets()) {
        QString shown = widget->property("text").toString();
        if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && label->textFormat() == Qt::RichText) {
            // A rich text label returns its markup, so "<b>Hello</b> you" would not start with
            // "Hello". Passing it through a document leaves the words a person reads.
            QTextDocument document;
            document.setHtml(shown);
            shown = document.toPlainText();
        }
        if (shown.trimmed().startsWith(prefix)) {
            return true;
        }
    }
    return false;
}

// The generating screen's progress sentence a person sees now, or an empty text.
QString shownProgressSentence(const Driver& driver)
{
    // Tries the localized sentence for every index from 0 to count - 1, since the one on screen at
    // a given moment is not known in advance.
    for (int index = 0; index < ProgressSentences::count; ++index) {
        const QString sentence = localized(QLatin1String(ProgressSentences::keyPrefix) + QString::number(index));
        if (driver.widgetWithText(sentence) != nullptr) {
            return sentence;
        }
    }
    return {};
}

void tapTab(Driver& driver, int index)
{
    // The upper bound is checked here, but a negative index is not, so callers pass 0 or more. A
    // missing tab bar and a missing tab give the same walk error.
    QTabBar* tabs = driver.shown<QTabBar>();
    if (tabs == nullptr || index >= tabs->count()) {
        driver.walkError(QStringLiteral("no tab %1").arg(index));
        return;
    }
    // The tab bar is a single widget, so the tap needs a point inside it; tabRect is already in
    // the bar's own coordinates.
    driver.tapAt(tabs, tabs->tabRect(index).center(), QStringLiteral("tab %1").arg(index));
}

// The babies the app stored from the local backend's pictures ("<uid>_<gender>_picture.jpg") and the
// themed pictures the backend made.
void keepGeneratedPictures(Driver& driver)
{
    const QString home = qEnvironmentVariable("CORVEL_HOME");
    QDirIterator babies(home + QStringLiteral("/Documents"), {QStringLiteral("*_picture.jpg")}, QDir::Files);
    while (babies.hasNext()) {
        // Counts the parts from the right, so underscores in the uid do no harm:
        // "a_b_girl_picture.jpg" has the base name "a_b_girl_picture", whose second part from the
        // end is "girl". next() moves the iterator, and filePath() below still refers to that same
        // file.
        const QString gender = QFileInfo(babies.next()).completeBaseName().section(QLatin1Char('_'), -2, -2);
        driver.keepPicture(QStringLiteral("generated-baby-%1.png").arg(gender), QImage(babies.filePath()),
                           QStringLiteral("the %1 baby picture").arg(gender));
    }
    // Unlike the search above, this one goes into subfolders. The number only keeps the file names
    // apart: QDirIterator promises no order, so it doesn't tell which picture was made first.
    QDirIterator themed(home + QStringLiteral("/LocalBackend/storage"), {QStringLiteral("generation-*")}, QDir::Files,
                        QDirIterator::Subdirectories);
    for (int number = 1; themed.hasNext(); ++number) {
        driver.keepPicture(QStringLiteral("generated-themed-%1.png").arg(number), QImage(themed.next()),
                           QStringLiteral("a themed picture"));
    }
}

// Captures first, so the dump describes the widgets as they are just after the picture. The
// variable only has to be set; an empty value turns the dump on as well.
void step(Driver& driver, const QString& state)
{
    driver.capture(state);
    if (qEnvironmentVariableIsSet("CORVEL_TOUR_DUMP")) {
        qInfo("=== %s\n%s", qPrintable(state), qPrintable(driver.dumpTree()));
    }
}

// The browser hands over the chosen cell's own picture, downsampled at the phone's scale: about three
// times the cell's picture view (aspect fill: one side three times, the other covering). The parent stored
// from it is its face, cropped by the face check, so it is smaller than what was handed over but still well
// larger than the cell's view (at the desktop's ratio 1 the crop came out smaller than the view).
void checkChosenCelebrity(Driver& driver, QSize pictureView, QSize handedOver)
{
    const std::vector<SelectedParent> parents = ParentsManager::shared().storedCelebrityParents();
    // The last stored parent is taken to be the one just chosen, so this has to run before another
    // celebrity is added.
    const QSize stored = parents.empty() ? QSize() : Image::decode(parents.back().picture).bitmap().size();
    // Also guards the divisions below, since a view with a zero side counts as empty. A cell that
    // was never found arrives here as empty sizes and is reported in the same way.
    if (stored.isEmpty() || pictureView.isEmpty() || handedOver.isEmpty()) {
        driver.walkError(QStringLiteral("no chosen celebrity parent is stored"));
        return;
    }
    // The smaller ratio belongs to the side that fits exactly; the other side only overflows. For
    // a 60 x 80 view, a 180 x 260 picture gives 3.0 and 3.25, so the scale is 3.0 and passes. A
    // stored crop of 100 x 140 gives 1.67 and 1.75, so 1.67 passes the 1.5 minimum, while one of
    // 84 x 120 gives 1.4 and is reported.
    const double handedScale =
        std::min(double(handedOver.width()) / pictureView.width(), double(handedOver.height()) / pictureView.height());
    const double storedScale =
        std::min(double(stored.width()) / pictureView.width(), double(stored.height()) / pictureView.height());
    if (handedScale < 2.9 || handedScale > 3.1 || storedScale < 1.5) {
        driver.walkError(QStringLiteral("the chosen celebrity was handed over at %1 x %2 and stored at %3 x %4 "
                                        "for a %5 x %6 picture view")
                             .arg(handedOver.width())
                             .arg(handedOver.height())
                             .arg(stored.width())
                             .arg(stored.height())
                             .arg(pictureView.width())
                             .arg(pictureView.height()));
    }
}

// The themed result's share picture, as Download saves it, beside the screens' pictures: the
// 355 x 415-point card at the phone's scale 3.
void keepThemedSharePicture(Driver& driver)
{
    // Reads the result view on screen, so it must be called before that screen is closed.
    auto* result = driver.shown<ResultView>();
    const std::optional<QImage> shared = result != nullptr ? result->imageToShare() : std::nullopt;
    if (!shared) {
        driver.walkError(QStringLiteral("the themed result has no share picture"));
        return;
    }
    // Kept before its size is checked, so a picture of the wrong size can still be looked at in
    // the report.
    driver.keepPicture(QStringLiteral("shared-themed.png"), *shared, QStringLiteral("the themed share picture"));
    if (shared->size() != QSize(1065, 1245)) {
        driver.walkError(QStringLiteral("the themed share picture is %1 x %2, not 1065 x 1245")
                             .arg(shared->width())
                             .arg(shared->height()));
    }
}

// The theme input slots shown now, and how many hold a picture.
int filledSlots(const Driver& driver)
{
    const auto inputSlots = driver.allShown<PictureSelectionView>();
    return int(std::ranges::count_if(inputSlots, [](const PictureSelectionView* slot) { return slot->isFilled(); }));
}

// A fresh theme road whose parent comes from the photo library and whose child from the camera: the camera
// shows its preview with shutter and cancel, and once it closes both pictures are still in their slots.
void walkThemeCamera(Driver& driver, const std::function<QWidget*(int slot, int option)>& slotOption)
{
    // Expects the themes tab in front. slotOption comes from walk and finds the source buttons in
    // a slot's card: slot 0 is the parent, slot 1 the child, and option 0 the photo source.
    driver.tapNamed(QStringLiteral("royal-portrait"));
    driver.waitFor([&] { return driver.widgetWithText(text("Let’s go!")) != nullptr; }, 5000,
                   QStringLiteral("the theme detail"));
    driver.settle(1000);
    driver.tapText(text("Let’s go!"));
    driver.waitFor([&] { return driver.widgetNamed(QStringLiteral("pictureSelectionCard")) != nullptr; }, 5000,
                   QStringLiteral("the theme inputs"));
    driver.settle(1000);
    driver.tap(slotOption(0, 0), QStringLiteral("the parent's photo source"));
    driver.settle(800);
    driver.tapText(text("Photo library"));
    choosePicture(driver, fixture("astronaut.jpg"));
    // Waits for the count instead of a fixed time, so the parent's slot is known to be filled
    // before the camera covers the screen. The check after the camera closes relies on that.
    driver.waitFor([&] { return filledSlots(driver) == 1; }, 5000, QStringLiteral("the parent's picture"));
    driver.tap(slotOption(1, 0), QStringLiteral("the child's photo source"));
    driver.settle(800);
    driver.tapText(text("Camera"));
    // Without a camera there is no shutter to tap, so the road ends here with the error from
    // waitFor, and the theme inputs stay open.
    if (!driver.waitFor([&] { return driver.shown<CameraView>() != nullptr; }, 5000, QStringLiteral("the camera"))) {
        return;
    }
    driver.settle(1200);
    step(driver, QStringLiteral("camera-filled-slot"));
    driver.tap(driver.shown<CameraView>()->shutterButton(), QStringLiteral("the shutter"));
    driver.waitFor([&] { return driver.shown<CameraView>() == nullptr; }, 5000, QStringLiteral("the camera closing"));
    driver.settle(1500);
    step(driver, QStringLiteral("inputs-after-camera"));
    // One slot comes from the library and one from the camera, so 2 is expected. A count of 1
    // would mean that a picture was lost or that the shot never arrived.
    if (filledSlots(driver) != 2) {
        driver.walkError(
            QStringLiteral("after the camera closed %1 of the 2 theme inputs hold a picture").arg(filledSlots(driver)));
    }
    driver.tapNamed(QStringLiteral("backButton"));
    driver.settle(1000);
    driver.tapNamed(QStringLiteral("closeButton"));
    driver.settle(1000);
}

} // namespace

// Only a missing window ends the walk at once. Most later waits ignore their result: waitFor has
// already recorded the error, and going on still gives pictures of whatever can be reached.
void walk(Driver& driver, HeldCallableFunctions& functions, QSize windowSize)
{
    if (!driver.waitFor([&] { return driver.window() != nullptr; }, 20000, QStringLiteral("the window"))) {
        return;
    }
    driver.window()->resize(windowSize);
    // A window can refuse a size below its minimum, so the real size is read back. The walk goes
    // on at the size the window took, with the difference reported.
    if (driver.window()->size() != windowSize) {
        driver.walkError(QStringLiteral("the window cannot be %1 x %2: it stays %3 x %4")
                             .arg(windowSize.width())
                             .arg(windowSize.height())
                             .arg(driver.window()->width())
                             .arg(driver.window()->height()));
    }
    driver.waitFor([&] { return driver.widgetWithText(text("welcome.continue")) != nullptr; }, 10000,
                   QStringLiteral("the welcome screen"));
    driver.settle(1500);
    step(driver, QStringLiteral("welcome"));
    driver.tapText(text("welcome.continue"));

    driver.waitFor([&] { return driver.widgetNamed(QStringLiteral("alertContainer")) != nullptr; }, 5000,
                   QStringLiteral("the notification permission"));
    driver.settle(500);
    step(driver, QStringLiteral("notification-permission"));
    driver.tapText(text("common.ok"));

    driver.waitFor([&] { return driver.widgetWithText(text("uploadPicture.photo")) != nullptr; }, 8000,
                   QStringLiteral("the picture upload"));
    driver.settle(500);
    step(driver, QStringLiteral("picture-upload"));
    driver.tapText(text("uploadPicture.photo"));
    // This picture leads to the no-face popup. It is also the one call that asks choosePicture to
    // capture the dialog, so the photo library is pictured once.
    choosePicture(driver, fixture("rocket.jpg"), true);
    driver.settle(300);
    // Taken after only 300 ms, while the picture is still being checked; the 3 seconds that follow
    // leave time for the popup with the outcome.
    step(driver, QStringLiteral("picture-upload-checking"));
    driver.settle(3000);
    step(driver, QStringLiteral("popup-no-face"));
    driver.tapText(text("common.ok"));
    driver.settle(600);
    driver.tapText(text("uploadPicture.photo"));
    choosePicture(driver, fixture("grace_hopper.jpg"));
    // The second picture is accepted, and the parents' screen is the sign of it. The limit is
    // longer than for a plain change of screen because the face check runs first.
    driver.waitFor([&] { return driver.widgetNamed(QStringLiteral("chooseParents")) != nullptr; }, 20000,
                   QStringLiteral("the parents' screen"));
    driver.settle(2500);
    step(driver, QStringLiteral("choose-parents"));

    driver.tapNamed(QStringLiteral("logoTitleImageView"));
    driver.settle(600);
    step(driver, QStringLiteral("menu-sheet"));
    driver.tapText(text("common.cancel"));
    driver.settle(600);

    driver.tapNamed(QStringLiteral("bottomSearchButton"));
    driver.waitFor([&] { return driver.widgetNamed(QStringLiteral("browseCelebrities")) != nullptr; }, 5000,
                   QStringLiteral("the celebrity browser"));
    driver.settle(1500);
    step(driver, QStringLiteral("celebrity-browser"));
    driver.typeText(driver.widgetNamed(QStringLiteral("searchBar")), QStringLiteral("a"));
    driver.settle(1000);
    step(driver, QStringLiteral("celebrity-browser-search"));
    // The sizes are read before the tap, because the browser may close afterwards and take the
    // cell with it; the pointer is not used again later. When no cell shows, both sizes are empty
    // and checkChosenCelebrity reports it.
    auto* chosenCell = qobject_cast<BrowseCelebritiesCollectionViewCell*>(
        driver.widgetNamed(QStringLiteral("BrowseCelebritiesCollectionViewCell")));
    const QSize chosenPictureView = chosenCell != nullptr ? chosenCell->celebrityPicture()->size() : QSize();
    const QSize handedOver = chosenCell != nullptr ? chosenCell->shownImage().bitmap().size() : QSize();
    driver.tap(chosenCell, QStringLiteral("a celebrity"));
    // The banner is pictured soon after the tap, and the longer pause afterwards lets it go before
    // the next picture. The shuffle below is timed in the same way.
    driver.settle(700);
    step(driver, QStringLiteral("banner-celebrity"));
    driver.settle(3000);

    // The carousel shows the chosen celebrity from the picture stored for it.
    step(driver, QStringLiteral("parents-after-browser"));
    checkChosenCelebrity(driver, chosenPictureView, handedOver);

    driver.tapNamed(QStringLiteral("bottomShuffleButton"));
    driver.settle(700);
    step(driver, QStringLiteral("banner-shuffle"));
    driver.settle(3000);

    driver.tapNamed(QStringLiteral("topAddButton"));
    driver.settle(700);
    step(driver, QStringLiteral("media-source-sheet"));
    driver.tapText(text("importMedia.choice.gallery"));
    // A picture with two faces, to bring up the other refusal of the face check.
    choosePicture(driver, fixture("two_faces.jpg"));
    driver.settle(4000);
    step(driver, QStringLiteral("popup-several-faces"));
    driver.tapText(text("common.ok"));
    driver.settle(600);

    driver.tapNamed(QStringLiteral("createButton"));
    driver.waitFor([&] { return driver.widgetNamed(QStringLiteral("generatingBabyView")) != nullptr; }, 5000,
                   QStringLiteral("the generating screen"));
    driver.settle(1500);
    step(driver, QStringLiteral("generating-scan"));
    // An empty text means that none of the known sentences is on screen. It is checked during the
    // scan because the sentence has to be gone by the reveal, which is checked further down.
    if (shownProgressSentence(driver).isEmpty()) {
        driver.walkError(QStringLiteral("no progress sentence shows while the parents are scanned"));
    }
    driver.waitFor([&] { return driver.widgetWithText(text("generateBaby.skip")) != nullptr; }, 40000,
                   QStringLiteral("the reveal"));
    driver.settle(1000);
    step(driver, QStringLiteral("generating-reveal"));
    // The reveal ends the scan, and its sentence with it.
    if (const QString sentence = shownProgressSentence(driver); !sentence.isEmpty()) {
        driver.walkError(QStringLiteral("the progress sentence \"%1\" still shows over the reveal").arg(sentence));
    }
    // Keeps the part of the localized text before its first placeholder, since what fills it isn't
    // known here: "It is a %1" would leave "It is a ". A text without a percent sign is kept
    // whole.
    const QString reveal = text("generateBaby.result.base").section(QLatin1Char('%'), 0, 0);
    driver.waitFor([&] { return textStartingWith(driver, reveal); }, 20000, QStringLiteral("the gender"));
    driver.settle(800);
    step(driver, QStringLiteral("generating-gender"));
    driver.waitFor([&] { return textStartingWith(driver, text("askForReview.title")); }, 20000,
                   QStringLiteral("the review popup"));
    driver.settle(500);
    step(driver, QStringLiteral("popup-review"));
    driver.tapText(text("common.later"));
    driver.settle(800);
    driver.waitFor([&] { return driver.widgetNamed(QStringLiteral("SharingView")) != nullptr; }, 20000,
                   QStringLiteral("the sharing screen"));
    driver.settle(1500);
    // The first baby is a boy because main sets that probability to 100 before the application
    // starts. That leaves the girl to be revealed next.
    step(driver, QStringLiteral("sharing-boy"));
    driver.tapText(text("common.girl"));
    driver.waitFor([&] { return driver.widgetWithText(text("sharing.seeBaby")) != nullptr; }, 5000,
                   QStringLiteral("the girl's reveal"));
    driver.settle(600);
    step(driver, QStringLiteral("sharing-girl-reveal"));
    // Waits for the same button again because the application kept running during the pause and
    // the capture, and the tap needs it on screen.
    driver.waitFor([&] { return driver.widgetWithText(text("sharing.seeBaby")) != nullptr; }, 5000,
                   QStringLiteral("the girl's reveal"));
    driver.tapText(text("sharing.seeBaby"));
    // The overlay has to be seen before its end is awaited; otherwise the wait for it to be gone
    // would hold at once, before the girl is made. It is pictured without a pause because it
    // disappears as soon as the answer arrives.
    driver.waitFor([&] { return driver.shown<LoadingView>() != nullptr; }, 3000, QStringLiteral("the loading overlay"));
    step(driver, QStringLiteral("loading-overlay"));
    driver.waitFor([&] { return driver.shown<LoadingView>() == nullptr; }, 40000, QStringLiteral("the girl"));
    driver.settle(1000);
    step(driver, QStringLiteral("sharing-girl"));
    driver.tapNamed(QStringLiteral("familyModeButton"));
    // Gives the overlay time to appear before the wait for its end. Its appearance is not
    // required, so a family that is ready at once passes too.
    driver.settle(500);
    driver.waitFor([&] { return driver.shown<LoadingView>() == nullptr; }, 40000, QStringLiteral("the family"));
    driver.settle(1000);
    step(driver, QStringLiteral("sharing-family"));
    driver.tapNamed(QStringLiteral("moreButton"));
    driver.settle(1000);
    step(driver, QStringLiteral("share-sheet"));
    driver.tapText(text("common.cancel"));
    driver.settle(600);
    driver.tapNamed(QStringLiteral("closeButton"));
    driver.settle(1200);
    step(driver, QStringLiteral("choose-parents-after-baby"));

    driver.tapNamed(QStringLiteral("historyButton"));
    driver.settle(1500);
    step(driver, QStringLiteral("history"));

    // A variant made on a row's sharing screen (the boy's family) is there when the row is opened again.
    const auto openHistoryRow = [&] {
        // Used twice below, first to make the family and then to look for it, so both taps must
        // reach the same row. The result tells whether the sharing screen opened; when it didn't,
        // the block that depends on it is skipped.
        driver.tapNamed(QStringLiteral("HistoryTableViewCell"));
        return driver.waitFor([&] { return driver.widgetNamed(QStringLiteral("SharingView")) != nullptr; }, 5000,
                              QStringLiteral("the history row's sharing screen"));
    };
    if (openHistoryRow()) {
        driver.settle(1000);
        driver.tapNamed(QStringLiteral("familyModeButton"));
        driver.settle(500);
        driver.waitFor([&] { return driver.shown<LoadingView>() == nullptr; }, 40000, QStringLiteral("the family"));
        driver.settle(1000);
        driver.tapNamed(QStringLiteral("closeButton"));
        driver.settle(1200);
    }
    if (openHistoryRow()) {
        driver.settle(1500);
        step(driver, QStringLiteral("history-reopened"));
        // With the family stored, the button switches to it ("Family") instead of offering to make it.
        auto* family = qobject_cast<QAbstractButton*>(driver.widgetNamed(QStringLiteral("familyModeButton")));
        // A missing button and a wrong text are both failures, and the message tells them apart by
        // showing the text found or "no family button".
        if (family == nullptr || family->text() != text("common.family.off")) {
            driver.walkError(QStringLiteral("the reopened history row does not hold the family made from it (%1)")
                                 .arg(family != nullptr ? family->text() : QStringLiteral("no family button")));
        }
        driver.tapNamed(QStringLiteral("closeButton"));
        driver.settle(1200);
    }
    driver.tapNamed(QStringLiteral("closeButton"));
    driver.settle(1000);

    tapTab(driver, 1);
    driver.settle(2500);
    step(driver, QStringLiteral("themes-home"));
    driver.tapNamed(QStringLiteral("royal-portrait"));
    driver.waitFor([&] { return driver.widgetWithText(text("Let’s go!")) != nullptr; }, 5000,
                   QStringLiteral("the theme detail"));
    driver.settle(1500);
    step(driver, QStringLiteral("theme-detail"));
    driver.tapText(text("Let’s go!"));
    driver.waitFor([&] { return driver.widgetNamed(QStringLiteral("pictureSelectionCard")) != nullptr; }, 5000,
                   QStringLiteral("the theme inputs"));
    driver.settle(1500);
    step(driver, QStringLiteral("theme-inputs"));
    // Tapped while the slots are still empty, to bring up the alert about missing input. It has to
    // come before the slots are filled.
    driver.tapText(text("Generate"));
    driver.settle(800);
    step(driver, QStringLiteral("alert-input-missing"));
    driver.tapText(text("Ok"));
    driver.settle(600);

    // Each slot offers its sources as round buttons under its picture: the photo library or camera first,
    // then the previous pictures, then (for a parent) the celebrities.
    const auto slotOption = [&](int slot, int option) -> QWidget* {
        // Cards are numbered in the order shownWidgets lists them, so slot 0 is the first card
        // shown. They are looked up on each call, so no pointer is kept from one screen to the
        // next.
        std::vector<QWidget*> cards;
        for (QWidget* widget : driver.shownWidgets()) {
            if (widget->objectName() == QStringLiteral("pictureSelectionCard")) {
                cards.push_back(widget);
            }
        }
        if (slot >= int(cards.size())) {
            return nullptr;
        }
        std::vector<QPushButton*> options;
        // Only direct children 60 wide count as source buttons, which leaves out the picture
        // button, found by its width of 80 further down. A change to either width in the card has
        // to be made here too. A slot or option past the end gives null, which tap reports as
        // missing.
        for (auto* button : cards[size_t(slot)]->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
            if (button->width() == 60) {
                options.push_back(button);
            }
        }
        return option < int(options.size()) ? options[size_t(option)] : nullptr;
    };
    driver.tap(slotOption(0, 0), QStringLiteral("the parent's photo source"));
    driver.settle(800);
    step(driver, QStringLiteral("slot-source-sheet"));
    driver.tapText(text("Photo library"));
    choosePicture(driver, fixture("astronaut.jpg"));
    driver.settle(1500);
    driver.tap(slotOption(0, 1), QStringLiteral("the parent's previous pictures"));
    driver.settle(1500);
    step(driver, QStringLiteral("slot-previous-pictures"));
    driver.tapNamed(QStringLiteral("closeButton"));
    driver.settle(800);
    driver.tap(slotOption(0, 2), QStringLiteral("the parent's celebrities"));
    driver.settle(1500);
    step(driver, QStringLiteral("slot-celebrities"));
    driver.tapNamed(QStringLiteral("closeButton"));
    driver.settle(800);
    driver.tap(slotOption(1, 0), QStringLiteral("the child's photo source"));
    driver.settle(800);
    driver.tapText(text("Photo library"));
    choosePicture(driver, fixture("face_near_edge.jpg"));
    driver.settle(1500);
    step(driver, QStringLiteral("theme-inputs-filled"));

    // A filled slot's preview covers the whole road; closing it leaves every slot as it was.
    const auto slotPicture = [&](int slot) -> QWidget* {
        // Reaches the card through its first source button, whose parent it is. When that button
        // is missing, the loop runs over an empty list and the result is null.
        QWidget* option = slotOption(slot, 0);
        for (auto* button : option != nullptr
                                ? option->parentWidget()->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)
                                : QList<QPushButton*>()) {
            if (button->width() == 80) {
                return button;
            }
        }
        return nullptr;
    };
    driver.tap(slotPicture(0), QStringLiteral("the parent's picture"));
    driver.settle(1000);
    driver.tapNamed(QStringLiteral("closeButton"));
    driver.settle(1000);
    step(driver, QStringLiteral("inputs-after-preview"));
    // Must come before the tap: a quick answer would replace the generating screen before its
    // picture is taken.
    functions.hold(QStringLiteral("GenerateFromTheme"));
    driver.tapText(text("Generate"));
    driver.settle(50);
    step(driver, QStringLiteral("themed-generating"));
    // Must come before the wait below, because the themed result can't appear while its answer is
    // held.
    functions.release();
    driver.waitFor([&] { return driver.widgetNamed(QStringLiteral("switchRow")) != nullptr; }, 40000,
                   QStringLiteral("the themed result"));
    // The result screen appears before its share card is ready, so the overlay's end is awaited as
    // well. The share picture is read from this screen a few lines below.
    driver.waitFor([&] { return driver.widgetNamed(QStringLiteral("renderingOverlay")) == nullptr; }, 20000,
                   QStringLiteral("the themed share card"));
    driver.settle(1000);
    step(driver, QStringLiteral("themed-result"));
    keepThemedSharePicture(driver);
    driver.tapNamed(QStringLiteral("closeButton"));
    driver.settle(1000);
    tapTab(driver, 2);
    driver.settle(2000);
    step(driver, QStringLiteral("results-tab"));

    tapTab(driver, 1);
    driver.settle(1500);
    // Starts a second theme road from the themes tab, with the lookup defined above; it holds
    // nothing from the first road, so it works on the new cards.
    walkThemeCamera(driver, slotOption);

    // No screen presents the permission modal; the tour presents it over the screen on top, as a screen would.
    for (const auto modalTemplate : {QvModalViewController::ModalTemplate::galleryPermission,
                                     QvModalViewController::ModalTemplate::cameraPermission}) {
        auto modal = std::make_unique<QvModalViewController>();
        modal->setModalTemplate(modalTemplate);
        // Taken before ownership moves to present(), to follow the modal without owning it. It
        // turns null if the modal is destroyed, and the dismissal below is then skipped.
        QPointer<QvModalViewController> shown = modal.get();
        // Without a main window or a top controller nothing is presented, and the modal stays with
        // this loop and is destroyed at the end of its round.
        if (auto* window = qobject_cast<MainWindow*>(driver.window());
            ViewController* top = window != nullptr ? topViewController(window->rootViewController()) : nullptr) {
            top->present(std::move(modal), ViewController::PresentationStyle::overFullScreen);
        }
        driver.settle(1000);
        step(driver, QStringLiteral("permission-modal-") + rawValue(modalTemplate));
        if (shown) {
            shown->dismiss();
        }
        driver.settle(800);
    }

    // Comes last so that the pictures of both roads are on disk. They lie in the temporary home
    // folder, which is removed when the process ends, so they have to be copied out before that.
    keepGeneratedPictures(driver);
}

} // namespace Tour
