/*
 * Drives a share sheet on its own and checks what leaves it: the clipboard, the files on disk and
 * the report given to its completion callback. A sheet usually gets one small magenta picture and
 * a callback that writes into a local Finish; the test then triggers an action and compares the
 * Finish with the real outcome. Save tests replace the file dialog by a function returning a path,
 * except where the dialog is the subject: there timers steer the real one from inside its nested
 * event loop. The last tests cover proposed file names and sheets with less to offer.
 */
#include "Fakes/FakePlatform.h"
#include "Scenes/Sharing/ShareSheetView.h"
#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace ShareSheetTests {
namespace {

// What the callback last reported. A false completed can mean a report of failure or no report at
// all, so calls is what tells the two apart.
struct Finish {
    std::optional<QString> activity;
    bool completed = false;
    int calls = 0;
};

// The callback keeps a reference to the Finish, so the Finish has to be declared before the sheet
// and outlive it. The callback's last two arguments are ignored.
ShareSheetView::Callback recordInto(Finish& finish)
{
    return [&finish](std::optional<QString> activity, bool completed, auto, auto) {
        finish.activity = std::move(activity);
        finish.completed = completed;
        ++finish.calls;
    };
}

// One solid colour, so a single pixel is enough to recognise the picture. PNG is lossless, which
// lets a saved copy be compared by exact colour.
QImage picture()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    return image;
}

TEST(ShareSheetTest, CopiesThePictureToTheClipboard)
{
    Finish finish;
    ShareSheetView sheet({QVariant(picture())}, {}, recordInto(finish));

    // mouseClick delivers press and release before it returns, so the results can be checked on
    // the next line without running the event loop.
    QTest::mouseClick(sheet.copyButton(), Qt::LeftButton);

    EXPECT_EQ(QGuiApplication::clipboard()->image().pixelColor(0, 0), QColor(Qt::magenta));
    EXPECT_EQ(finish.activity, ShareSheetView::copyActivity);
    EXPECT_TRUE(finish.completed);
    EXPECT_EQ(finish.calls, 1);
}

TEST(ShareSheetTest, SavesACopyWhereTheUserChoosesOrNothingWhenCancelled)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("card.png");
    // The cancelled round has to run first: both rounds use the same path, and a file left by the
    // saving round would make the cancelled round's exists check fail.
    for (const bool cancel : {true, false}) {
        Finish finish;
        ShareSheetView sheet({QVariant(picture())}, {}, recordInto(finish));
        // An empty path stands for a cancelled dialog.
        sheet.setSaveLocation([&](QWidget&, const QString&) { return cancel ? QString() : path; });

        sheet.saveCopy();

        EXPECT_EQ(finish.completed, !cancel);
        EXPECT_EQ(QFile::exists(path), !cancel);
    }
    EXPECT_EQ(QImage(path).pixelColor(0, 0), QColor(Qt::magenta));
}

// A place that cannot be written is no saved copy: the sheet stays open and says why, the log keeps it, and
// another place can still be chosen.
TEST(ShareSheetTest, ACopyThatCannotBeWrittenIsToldAndLoggedAndTheSheetStaysOpen)
{
    QTemporaryDir folder;
    // A directory already holding the chosen name cannot be opened as a file. It is the second way
    // to fail, beside a path whose parent folder does not exist.
    ASSERT_TRUE(QDir(folder.path()).mkdir("a folder.png"));
    const QString written = folder.filePath("card.png");
    for (const QString& unwritable : {folder.filePath("missing/card.png"), folder.filePath("a folder.png")}) {
        SCOPED_TRACE(unwritable.toStdString());
        // The fake platform is shared, so what earlier rounds and tests left in it is cleared
        // before log lines are counted.
        FakePlatform::shared().clear();
        Finish finish;
        ShareSheetView sheet({QVariant(picture())}, {}, recordInto(finish));
        // The save location captures this variable by reference. Assigning to it later sends the
        // same sheet's next save elsewhere.
        QString chosen = unwritable;
        sheet.setSaveLocation([&](QWidget&, const QString&) { return chosen; });
        sheet.show();

        sheet.saveCopy();

        EXPECT_TRUE(sheet.isVisible());
        // A failed write is no end of the sheet: the callback stays unused, so the later
        // successful save can still be the one report.
        EXPECT_EQ(finish.calls, 0);
        EXPECT_TRUE(sheet.saveErrorLabel()->isVisible());
        EXPECT_TRUE(sheet.saveErrorLabel()->text().contains(unwritable));
        const auto lines = FakePlatform::shared().logLibrary->lines();
        EXPECT_EQ(std::ranges::count_if(lines, [&](const auto& line) { return line.message.contains(unwritable); }), 1);

        chosen = written;
        sheet.saveCopy();
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(finish.calls, 1);
        EXPECT_TRUE(finish.completed);
        EXPECT_EQ(QImage(written).pixelColor(0, 0), QColor(Qt::magenta));
        // Without this the second round would find the first round's file, and its picture check
        // would prove nothing.
        QFile::remove(written);
    }
}

// The sheet can be closed, and deleted, at any moment of the file dialog's questions; the dialog's own
// questions (whether to replace a file) are message boxes on its stack, which deleting the dialog with the
// sheet would free.
TEST(ShareSheetTest, ASheetDeletedWhileItsFileDialogAsksEndsTheSaveUntouched)
{
    QTemporaryDir folder;
    const QString existing = folder.filePath("kept.png");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    enum class Moment { askingForAName, askingWhetherToReplace };
    for (const Moment moment : {Moment::askingForAName, Moment::askingWhetherToReplace}) {
        SCOPED_TRACE(moment == Moment::askingForAName ? "asking for a name" : "asking whether to replace");
        Finish finish;
        // Created with new because a timer deletes it while saveCopy is still running. The
        // QPointer turns null at that moment and is what can still be asked afterwards.
        auto* sheet = new ShareSheetView({QVariant(picture())}, {}, recordInto(finish));
        const QPointer<ShareSheetView> watched(sheet);
        bool replaceAsked = false;
        // Runs inside the file dialog's own loop, as a close of the sheet would.
        QTimer::singleShot(0, sheet, [&, sheet] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (moment == Moment::askingForAName) {
                // Called inside the dialog's loop, deleteLater takes effect when control returns
                // to that loop, so the sheet goes while the dialog is still open.
                sheet->deleteLater();
                return;
            }
            // Inside the replace question's loop: the sheet goes, then the question is answered.
            QTimer::singleShot(0, [&, sheet] {
                auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(question, nullptr);
                replaceAsked = true;
                delete sheet;
                // This timer has no context object on purpose: the sheet is already deleted here,
                // and a timer tied to it would never fire, leaving the question open and the test
                // hanging.
                QTimer::singleShot(0, [] {
                    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                        // Yes is the harder answer: even with the replacement agreed to, the save
                        // of a deleted sheet must not touch the file.
                        box->done(QMessageBox::Yes);
                    }
                });
            });
            // The name of an existing file makes accept stop and ask whether to replace it. The
            // timer queued above then fires inside that question's loop. accept is protected in
            // QFileDialog, hence the call by name.
            dialog->selectFile(existing);
            // Its own accept, as its Save button runs it.
            QMetaObject::invokeMethod(dialog, "accept");
        });

        // Blocks in the dialog's loop until the dialog ends. The sheet is gone on return, so only
        // the locals may be used from here on.
        watched->saveCopy();

        EXPECT_TRUE(watched.isNull());
        EXPECT_EQ(finish.calls, 0);
        EXPECT_EQ(replaceAsked, moment == Moment::askingWhetherToReplace);
        // Gives deferred deletions a chance to run before the remaining top-level windows are
        // searched for a dialog.
        runMainQueueFor(std::chrono::milliseconds(20));
        for (QWidget* window : QApplication::topLevelWidgets()) {
            EXPECT_EQ(qobject_cast<QFileDialog*>(window), nullptr) << "the dialog outlived its save";
        }
    }
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Comparing the content, not just the existence, shows that neither round wrote to the file.
    EXPECT_EQ(kept.readAll(), "kept");
}

TEST(ShareSheetTest, ProposesANameNoFileOfTheFolderHoldsYet)
{
    QTemporaryDir folder;
    EXPECT_EQ(ShareSheetView::freeFileName(folder.path(), "png"), folder.filePath("corvel-1.png"));
    QFile(folder.filePath("corvel-1.png")).open(QIODevice::WriteOnly);
    // Numbers count per extension: this file does not block corvel-2.png, and corvel-1.txt stays
    // free although corvel-1.png is taken.
    QFile(folder.filePath("corvel-2.txt")).open(QIODevice::WriteOnly);
    // QFile::exists follows links and answers false for one that leads nowhere, so that check
    // alone would propose corvel-2.png. With 1 held by a file and 2 by the link, the answer is 3.
    QFile::link(folder.filePath("nowhere"), folder.filePath("corvel-2.png"));
    EXPECT_EQ(ShareSheetView::freeFileName(folder.path(), "png"), folder.filePath("corvel-3.png"))
        << "a dangling link holds its name too";
    EXPECT_EQ(ShareSheetView::freeFileName(folder.path(), "txt"), folder.filePath("corvel-1.txt"));
}

TEST(ShareSheetTest, WithoutItemsOrWithExcludedActivitiesOffersLess)
{
    Finish finish;
    ShareSheetView empty({}, {}, recordInto(finish));
    EXPECT_FALSE(empty.copyButton()->isEnabled());
    EXPECT_FALSE(empty.saveButton()->isEnabled());
    // Known text on the clipboard makes a copy that should not happen visible.
    QGuiApplication::clipboard()->setText("kept");
    // Asked directly all the same, it copies nothing and says so.
    empty.copyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    EXPECT_EQ(finish.activity, ShareSheetView::copyActivity);
    EXPECT_FALSE(finish.completed);

    // An excluded activity hides its button, whereas a lack of items only disables it.
    ShareSheetView noCopy({QVariant(picture())}, {ShareSheetView::copyActivity});
    EXPECT_TRUE(noCopy.copyButton()->isHidden());
    EXPECT_FALSE(noCopy.saveButton()->isHidden());
}

} // namespace
} // namespace ShareSheetTests
