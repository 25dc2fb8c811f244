#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Home.h"
#include "Platform/Foundation/Image.h"
#include "TestSupport.h"
#include "UIComponents/Framework/FileDialogs.h"
#include "UIComponents/Framework/PhotoLibraryPicker.h"
#include "UIComponents/Style/AppStyle.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImageWriter>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace PhotoLibraryPickerTests {
namespace {

TEST(PhotoLibraryPickerTest, TheFirstFilterHoldsEveryPictureTypeTheDecoderTakes)
{
    const QStringList filters = PhotoLibraryPicker::pictureFilters();
    ASSERT_GE(filters.size(), 3);
    EXPECT_TRUE(filters.front().startsWith("All pictures ("));
    for (const char* suffix : {"*.jpg", "*.jpeg", "*.png", "*.gif", "*.bmp"}) {
        EXPECT_TRUE(filters.front().contains(suffix)) << suffix;
    }
    // Each type Qt can write here decodes, so none is offered that the app would then refuse.
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (const QString& filter : filters.mid(1)) {
        const QString suffix = filter.section("*.", 1, 1).section(QRegularExpression("[ )]"), 0, 0);
        EXPECT_TRUE(filters.front().contains("*." + suffix)) << filter.toStdString();
        if (!QImageWriter::supportedImageFormats().contains(suffix.toLatin1())) {
            continue;
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, suffix.toLatin1()));
        EXPECT_FALSE(Image::decode(bytes).isNull()) << suffix.toStdString();
    }
}

TEST(PhotoLibraryPickerTest, ReadsAPickOffTheMainThreadAndRefusesAFileTooLargeToBeAPictureUnread)
{
    QTemporaryDir folder;
    const QString picture = QDir(folder.path()).filePath("face.png");
    const QString huge = QDir(folder.path()).filePath("huge.png");
    const QString empty = QDir(folder.path()).filePath("empty.png");
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("picture bytes");
        // Sparse: the size is declared without writing its bytes.
        QFile big(huge);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(PhotoLibraryPicker::maxFileBytes + 1));
        QFile none(empty);
        ASSERT_TRUE(none.open(QIODevice::WriteOnly));
    }
    const struct {
        QString path;
        std::optional<QByteArray> expected;
    } table[] = {
        {picture, QByteArray("picture bytes")},
        {huge, std::nullopt},
        {empty, std::nullopt},
        {QDir(folder.path()).filePath("missing.png"), std::nullopt},
    };
    for (const auto& row : table) {
        std::optional<std::optional<QByteArray>> loaded;
        bool onMain = false;
        PhotoLibraryPicker::desktop()->loadData({row.path}, [&](std::optional<QByteArray> data) {
            loaded = std::move(data);
            onMain = Dispatch::isMainThread();
        });
        EXPECT_FALSE(loaded.has_value()) << "never inside the call";
        ASSERT_TRUE(runMainQueueUntil([&] { return loaded.has_value(); }));
        EXPECT_EQ(*loaded, row.expected) << row.path.toStdString();
        // The bytes hold about their own size, not a buffer of the limit.
        if (const std::optional<QByteArray>& bytes = *loaded) {
            EXPECT_LT(bytes->capacity(), 4096) << row.path.toStdString();
        }
        EXPECT_TRUE(onMain);
    }
}

QByteArray jpegOfSize(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "jpeg");
    return bytes;
}

TEST(PhotoLibraryPickerTest, OnlyAFileThatDecodesWholeIsHandedOverAndTheDialogStaysOpenForAnother)
{
    QTemporaryDir folder;
    const QByteArray whole = jpegOfSize(QSize(64, 48));
    const struct {
        const char* name;
        QByteArray bytes;
        bool handedOver;
    } table[] = {
        {"text.jpg", "not a picture at all", false},
        {"truncated.jpg", whole.left(whole.size() * 2 / 3), false},
        {"photo.heic",
         QByteArray("\0\0\0\x18"
                    "ftypheic\0\0\0\0mif1heic",
                    24),
         false},
        {"whole.jpg", whole, true},
    };
    QWidget window;
    window.resize(390, 844);
    window.show();
    for (const auto& row : table) {
        const QString path = QDir(folder.path()).filePath(row.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.bytes);
        file.close();

        std::optional<std::optional<PhotosPickerItem>> picked;
        PhotoLibraryPicker::desktop()->pickImage(&window, [&](std::optional<PhotosPickerItem> item) { picked = item; });
        const QPointer<QFileDialog> dialog = window.findChild<QFileDialog*>();
        ASSERT_FALSE(dialog.isNull()) << row.name;
        dialog->selectFile(path);
        // As the Open button does.
        QMetaObject::invokeMethod(dialog, "accept");

        if (row.handedOver) {
            ASSERT_TRUE(runMainQueueUntil([&] { return picked.has_value(); })) << row.name;
            ASSERT_TRUE(picked->has_value()) << row.name;
            EXPECT_EQ((*picked)->filePath, path);
            EXPECT_TRUE(runMainQueueUntil([&] { return dialog.isNull(); }));
            continue;
        }
        QMessageBox* message = nullptr;
        ASSERT_TRUE(runMainQueueUntil([&] { return (message = dialog->findChild<QMessageBox*>()) != nullptr; }))
            << row.name;
        EXPECT_EQ(message->text(), "This file is not a picture corvel can read.");
        EXPECT_TRUE(dialog->isVisible()) << row.name;
        EXPECT_FALSE(picked.has_value()) << row.name;
        message->done(QMessageBox::Ok);
        dialog->reject();
        ASSERT_TRUE(runMainQueueUntil([&] { return picked.has_value() && dialog.isNull(); })) << row.name;
        EXPECT_FALSE(picked->has_value()) << "cancelled after the refusal, nothing is handed over";
    }
}

// Open on a typed name that does not exist: the dialog asks in a box of its own, run on the dialog's stack.
// The picker ending meanwhile (the window closing over its dialogs cancels them) must free nothing in use,
// and the box goes with the dialog.
TEST(PhotoLibraryPickerTest, ThePickerEndingWhileItAsksAboutAMissingNameFreesNothingInUse)
{
    QTemporaryDir folder;
    QWidget window;
    window.resize(390, 844);
    window.show();
    std::optional<std::optional<PhotosPickerItem>> picked;
    PhotoLibraryPicker::desktop()->pickImage(&window, [&](std::optional<PhotosPickerItem> item) { picked = item; });
    const QPointer<QFileDialog> dialog = window.findChild<QFileDialog*>();
    ASSERT_FALSE(dialog.isNull());
    dialog->selectFile(QDir(folder.path()).filePath(QStringLiteral("missing.jpg")));

    bool asked = false;
    bool boxOutlivedTheDialog = false;
    QTimer::singleShot(0, dialog, [&] {
        QPointer<QMessageBox> box = dialog->findChild<QMessageBox*>();
        asked = !box.isNull();
        dialog->reject();
        // What the loop running the box does next, freeing included.
        runMainQueueFor(std::chrono::milliseconds(50));
        boxOutlivedTheDialog = box && box->isVisible();
        if (box) {
            box->done(QMessageBox::Cancel);
        }
    });
    // As the Open button does.
    QMetaObject::invokeMethod(dialog, "accept");

    EXPECT_TRUE(asked) << "the dialog asked nothing about the missing name";
    EXPECT_FALSE(boxOutlivedTheDialog);
    ASSERT_TRUE(runMainQueueUntil([&] { return picked.has_value(); }));
    EXPECT_FALSE(picked->has_value());
    EXPECT_TRUE(runMainQueueUntil([&] { return dialog.isNull(); }));
}

TEST(FileDialogsTest, ADialogGetsRoomToBrowseAndStaysInsideTheScreen)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QMainWindow window;
    window.resize(390, 500);
    const std::vector<QPoint> windowPlaces{available.center() - QPoint(195, 250), available.topLeft(),
                                           available.bottomRight() - QPoint(200, 200)};
    for (const QPoint& place : windowPlaces) {
        window.move(place);
        QFileDialog dialog(&window);
        dialog.setOption(QFileDialog::DontUseNativeDialog);

        FileDialogs::fitToScreen(dialog, &window);

        const QSize expected =
            QSize(FileDialogs::preferredWidth, FileDialogs::preferredHeight).boundedTo(available.size());
        EXPECT_EQ(dialog.size(), expected);
        EXPECT_TRUE(available.contains(QRect(dialog.pos(), dialog.size())))
            << dialog.pos().x() << "," << dialog.pos().y();
    }
}

// The themes road's pages clear their backgrounds with a style sheet that reaches every widget inside them;
// the baby road's screens set none. A dialog asked for from either has the app's one dialog look.
TEST(FileDialogsTest, EveryScreensDialogHasTheAppsLook)
{
    const QString appSheet = qApp->styleSheet();
    qApp->setStyleSheet(AppStyle::styleSheet());
    QMainWindow window;
    window.resize(390, 844);
    auto* screens = new QWidget(&window);
    window.setCentralWidget(screens);
    auto* babyScreen = new QWidget(screens);
    auto* themesPage = new QWidget(screens);
    AppStyle::clearBackgrounds(*themesPage);
    auto* themesSlot = new QWidget(themesPage);
    window.show();

    std::vector<QColor> backgrounds;
    for (QWidget* asking : {babyScreen, themesSlot}) {
        const QPointer<QFileDialog> dialog = FileDialogs::make(asking, QString(), QDir::tempPath());
        dialog->show();
        QCoreApplication::processEvents();
        backgrounds.push_back(dialog->grab().toImage().pixelColor(3, 3));
        if (asking == themesSlot) {
            delete themesPage;
            EXPECT_TRUE(dialog->isHidden()) << "it ends with the screen that asked for it";
            // Freed as a deferred delete, which the app's event loop runs and a bare processEvents does not.
            EXPECT_TRUE(runMainQueueUntil([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return dialog.isNull();
            }));
        }
        delete dialog.data();
    }
    qApp->setStyleSheet(appSheet);

    EXPECT_EQ(backgrounds, (std::vector<QColor>{AppStyle::sheetBackground(), AppStyle::sheetBackground()}));
}

// The app's look as the app installs it (its style, palette, style sheet and dialog placement) over a window
// of the app's size; the look of the other tests is given back afterwards.
class AppStyledWindow : public testing::Test {
protected:
    void SetUp() override
    {
        m_children = qApp->children();
        m_styleSheet = qApp->styleSheet();
        m_palette = QApplication::palette();
        m_styleName = QApplication::style()->name();
        AppStyle::install(*qApp);
        window.resize(390, 844);
        window.setCentralWidget(new QWidget(&window));
        window.show();
    }
    void TearDown() override
    {
        qApp->setStyleSheet(m_styleSheet);
        QApplication::setPalette(m_palette);
        QApplication::setStyle(QStyleFactory::create(m_styleName));
        // The dialog placement, the one plain object the install gives the application.
        for (QObject* child : qApp->children()) {
            if (!m_children.contains(child) && child->metaObject() == &QObject::staticMetaObject) {
                delete child;
            }
        }
    }

    QMainWindow window;

private:
    QObjectList m_children;
    QString m_styleSheet;
    QPalette m_palette;
    QString m_styleName;
};

// What a file dialog cuts short of its content: each column's title and the one listed file's text in it, and
// the chosen type in the type box.
QStringList elidedParts(const QFileDialog& dialog)
{
    QStringList elided;
    const auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (view == nullptr || types == nullptr) {
        return {QStringLiteral("the dialog has no detail view or type box")};
    }
    const QHeaderView* header = view->header();
    const QAbstractItemModel* model = view->model();
    // The folder lists one file.
    const QModelIndex row = model->index(0, 0, view->rootIndex());
    for (int column = 0; column < 4; ++column) {
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        if (header->isSectionHidden(column) || header->sectionSize(column) < header->sectionSizeHint(column) ||
            header->sectionViewportPosition(column) + header->sectionSize(column) > header->viewport()->width()) {
            elided << QStringLiteral("the %1 column's title").arg(title);
        }
        const QModelIndex cell = row.siblingAtColumn(column);
        const QString text = cell.data().toString();
        const QRect shown = view->visualRect(cell);
        if (cell.isValid() && view->fontMetrics().horizontalAdvance(text) > shown.width() - (column == 0 ? 28 : 4)) {
            elided << QStringLiteral("\"%1\" in the %2 column").arg(text, title);
        }
    }
    QStyleOptionComboBox option;
    option.initFrom(types);
    option.currentText = types->currentText();
    const QRect field =
        types->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, types);
    if (types->fontMetrics().horizontalAdvance(types->currentText()) > field.width()) {
        elided << QStringLiteral("the type \"%1\"").arg(types->currentText());
    }
    return elided;
}

// Both of the app's file dialogs, the picture picker's (a dialog of the window) and "Save a copy…"'s (a window
// of its own, placed over the sheet that asks), wherever the app's window lies on the screen.
TEST_F(AppStyledWindow, EveryFileDialogShowsItsColumnsWholeCentredOnTheWindowAndInsideTheScreen)
{
    QTemporaryDir folder;
    const QString listedFile = QStringLiteral("holiday-at-the-seaside.png");
    ASSERT_TRUE(filledPicture(8, 8, Qt::blue).save(QDir(folder.path()).filePath(listedFile)));
    const QRect available = window.screen()->availableGeometry();
    const std::vector<QPoint> windowPlaces{available.center() - QPoint(195, 422), available.topLeft(),
                                           available.bottomRight() - QPoint(200, 200)};
    for (const QPoint& place : windowPlaces) {
        window.move(place);
        QCoreApplication::processEvents();
        for (const bool saving : {false, true}) {
            SCOPED_TRACE(std::string(saving ? "saving" : "picking") + " with the window at " +
                         std::to_string(place.x()) + "," + std::to_string(place.y()));
            const std::unique_ptr<QFileDialog> dialog(
                saving ? FileDialogs::make(nullptr, QString(), folder.path(), QStringLiteral("PNG (*.png)"))
                       : FileDialogs::make(window.centralWidget(), QString(), folder.path()));
            if (saving) {
                FileDialogs::fitToScreen(*dialog, window.centralWidget());
                dialog->setAcceptMode(QFileDialog::AcceptSave);
            } else {
                dialog->setNameFilters(PhotoLibraryPicker::pictureFilters());
            }
            dialog->show();
            const auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(view, nullptr);
            ASSERT_TRUE(runMainQueueUntil([&] { return view->model()->rowCount(view->rootIndex()) == 1; }));
            QCoreApplication::processEvents();

            const QRect placed = dialog->frameGeometry();
            EXPECT_TRUE(available.contains(placed))
                << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
            const QPoint windowCentre = window.frameGeometry().center();
            const bool roomAround = available.contains(
                QRect(QPoint(), placed.size()).translated(windowCentre - QRect(QPoint(), placed.size()).center()));
            if (roomAround) {
                EXPECT_LE((placed.center() - windowCentre).manhattanLength(), 2);
            }
            EXPECT_EQ(elidedParts(*dialog).join(QStringLiteral("; ")).toStdString(), "");
        }
    }
}

// Qt's file dialog reads where the user was when it is made and saves it when it goes; that file is the app's,
// under its home, whichever road makes the dialog, and also when it is the first dialog of the process: Qt
// then still looks in the desktop's configuration folder.
TEST(FileDialogsTest, TheDialogsStateIsReadAndWrittenUnderTheHomeOnEveryRoad)
{
    const QString stateFile = QDir(Home::path()).filePath(QStringLiteral("Settings/QtProject.conf"));
    QWidget window;
    window.resize(390, 844);
    window.show();
    const struct {
        const char* name;
        // Opens a dialog on `folder` and ends it.
        std::function<void(const QString& folder)> browse;
    } roads[] = {
        {"the app's dialog", [](const QString& folder) { delete FileDialogs::make(nullptr, QString(), folder); }},
        {"the picture picker",
         [&](const QString& folder) {
             bool answered = false;
             PhotoLibraryPicker::desktop()->pickImage(&window, [&](auto) { answered = true; });
             const QPointer<QFileDialog> dialog = window.findChild<QFileDialog*>();
             ASSERT_FALSE(dialog.isNull());
             dialog->setDirectory(folder);
             dialog->reject();
             ASSERT_TRUE(runMainQueueUntil([&] { return answered && dialog.isNull(); }));
         }},
    };
    for (const auto& road : roads) {
        QTemporaryDir desktopConfiguration;
        QTemporaryDir browsed;
        QFile::remove(stateFile);
        // Where Qt keeps its own settings in a process that has shown no dialog yet.
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, desktopConfiguration.path());
        }

        road.browse(browsed.path());

        EXPECT_EQ(QDir(desktopConfiguration.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList())
            << road.name;
        QSettings written(stateFile, QSettings::IniFormat);
        EXPECT_EQ(QUrl(written.value(QStringLiteral("FileDialog/lastVisited")).toString()).toLocalFile(),
                  browsed.path())
            << road.name;
    }
}

// The dialog's own message box runs a loop on the dialog's stack; the asking screen going meanwhile (the
// window closed) ends the box and the dialog, and frees the dialog only after that stack has unwound.
TEST(FileDialogsTest, TheAskingScreenGoingWhileTheDialogAsksAQuestionOfItsOwnFreesNothingInUse)
{
    QWidget window;
    auto* asking = new QWidget(&window);
    window.show();
    const QPointer<QFileDialog> dialog = FileDialogs::make(asking, QString(), QDir::tempPath());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    bool rejected = false;
    QObject::connect(dialog, &QFileDialog::rejected, [&] { rejected = true; });
    dialog->open();

    QTimer::singleShot(0, asking, [asking] { delete asking; });
    // As the dialog asks about a typed name that does not exist: a box of its own, run on its stack.
    const QMessageBox::StandardButton answer = QMessageBox::warning(dialog, QString(), QStringLiteral("not found"));

    EXPECT_NE(answer, QMessageBox::Ok) << "the box ended without an answer";
    EXPECT_TRUE(rejected);
    ASSERT_FALSE(dialog.isNull()) << "still on the stack that asked";
    EXPECT_TRUE(runMainQueueUntil([&] { return dialog.isNull(); }));
}

} // namespace
} // namespace PhotoLibraryPickerTests
