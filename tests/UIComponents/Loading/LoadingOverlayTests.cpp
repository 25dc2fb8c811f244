#include "Extensions/UIViewControllerLoading.h"
#include "Support/UserInput.h"
#include "UIComponents/Framework/ViewController.h"
#include "UIComponents/Loading/LoadingView.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace LoadingOverlayTests {
namespace {

int loadingViews(QWidget* root)
{
    return static_cast<int>(root->findChildren<LoadingView*>(QString(), Qt::FindDirectChildrenOnly).size());
}
int shadows(QWidget* root)
{
    return static_cast<int>(
        root->findChildren<QWidget*>(UIViewController::loadingShadowName, Qt::FindDirectChildrenOnly).size());
}

TEST(LoadingOverlayTest, ShownTwiceIsShownOnceAndCoversTheScreen)
{
    ViewController screen;
    QWidget* root = screen.view();
    root->resize(390, 844);
    root->show();
    UIViewController::showLoading(screen);
    UIViewController::showLoading(screen);
    EXPECT_EQ(loadingViews(root), 1);
    EXPECT_EQ(shadows(root), 1);

    auto* loading = root->findChild<LoadingView*>();
    EXPECT_EQ(loading->geometry(), root->rect());
    EXPECT_EQ(root->childAt(10, 10), loading) << "the overlay takes the screen's clicks";
}

TEST(LoadingOverlayTest, HideRemovesEveryOverlayAndTurnsInputOn)
{
    ViewController screen;
    QWidget* root = screen.view();
    root->setEnabled(false);
    UIViewController::hideLoading(screen);
    EXPECT_TRUE(root->isEnabled());

    UIViewController::showLoading(screen);
    new LoadingView(QRect(), root);
    auto* extraShadow = new QWidget(root);
    extraShadow->setObjectName(UIViewController::loadingShadowName);
    UIViewController::hideLoading(screen);
    EXPECT_EQ(loadingViews(root), 0);
    EXPECT_EQ(shadows(root), 0);
}

TEST(LoadingOverlayTest, DarkeningSpansTwiceTheScreenWidth)
{
    EXPECT_EQ(UIViewController::loadingShadowFrame(QRect(0, 0, 390, 844)), QRect(-195, 0, 780, 844));
}

TEST(LoadingOverlayTest, InTheWindowTheOverlayTakesEveryClickAndKeyAndTheDarkeningCoversTheWindow)
{
    // GIVEN a screen above a 49-point bar in a 390 x 844 window, its button focused
    QWidget window;
    window.resize(390, 844);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ViewController screen;
    QWidget* root = screen.view();
    auto* button = new QPushButton(QStringLiteral("Photo"), root);
    button->setGeometry(100, 300, 190, 60);
    column->addWidget(root, 1);
    auto* bar = new QWidget;
    bar->setFixedHeight(49);
    column->addWidget(bar);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->setFocus();
    QSignalSpy clicks(button, &QPushButton::clicked);

    // WHEN the overlay shows and the user presses keys and clicks the button
    UIViewController::showLoading(screen);
    auto* loading = root->findChild<LoadingView*>();
    ASSERT_NE(loading, nullptr);
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return}) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), key);
    }
    QTest::mouseClick(window.childAt(button->mapTo(&window, button->rect().center())), Qt::LeftButton);

    // THEN nothing under it ran, the overlay kept the focus and the screen itself stays enabled
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(QApplication::focusWidget(), loading);
    EXPECT_TRUE(root->isEnabled());
    EXPECT_EQ(loading->geometry(), root->rect());
    auto* shadow = root->findChild<QWidget*>(UIViewController::loadingShadowName);
    EXPECT_EQ(QRect(shadow->mapTo(&window, QPoint(0, 0)), shadow->size()), QRect(-195, 0, 780, 844));

    window.resize(430, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(QRect(shadow->mapTo(&window, QPoint(0, 0)), shadow->size()), QRect(-215, 0, 860, 900));
    EXPECT_EQ(loading->geometry(), root->rect());

    UIViewController::hideLoading(screen);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1) << "without the overlay the screen takes keys again";
}

// A screen that starts a flow with one button and closes with another, as the sharing screen does.
class FlowScreen final : public ViewController {
public:
    int starts = 0;

protected:
    QWidget* loadView() override
    {
        auto* view = new QWidget;
        auto* close = new QPushButton(QStringLiteral("Close"), view);
        close->setObjectName(QStringLiteral("closeButton"));
        close->setGeometry(300, 10, 80, 44);
        QObject::connect(close, &QPushButton::clicked, this, [this] { dismissItself(); });
        auto* start = new QPushButton(QStringLiteral("Create family"), view);
        start->setGeometry(100, 700, 190, 60);
        QObject::connect(start, &QPushButton::clicked, this, [this] { ++starts; });
        return view;
    }
};

TEST(LoadingOverlayTest, NoKeyReachesAPresentedScreenItCoversWhileAScreenPresentedOverItTakesItsOwn)
{
    // GIVEN a screen presented in the application's window, covered by the overlay
    QMainWindow window;
    ViewController home;
    window.setCentralWidget(home.view());
    window.resize(390, 844);
    ASSERT_TRUE(showActive(window));
    auto presented = std::make_unique<FlowScreen>();
    FlowScreen& screen = *presented;
    home.present(std::move(presented));
    ASSERT_TRUE(waitUntilInputIsTaken(window));
    UIViewController::showLoading(screen);

    // WHEN the keys that close it, move the focus under the overlay and press what is there come
    const auto pressEveryKey = [&] {
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return,
                                  Qt::Key_Backtab, Qt::Key_Space, Qt::Key_Enter}) {
            pressKey(window, key);
        }
        runMainQueueFor(std::chrono::milliseconds(20));
    };
    pressEveryKey();

    // THEN the screen stays, nothing under the overlay ran and the focus is not under it
    ASSERT_EQ(home.presentedController(), &screen);
    EXPECT_EQ(screen.starts, 0);
    EXPECT_EQ(QApplication::focusWidget(), screen.view()->findChild<LoadingView*>());

    // A screen presented over the waiting one (an error popup) holds the keyboard as ever: Tab and Space press
    // its button, Escape closes it.
    auto popup = std::make_unique<FlowScreen>();
    FlowScreen& shownOver = *popup;
    screen.present(std::move(popup), ViewController::PresentationStyle::overFullScreen);
    ASSERT_TRUE(waitUntilInputIsTaken(window));
    pressKey(window, Qt::Key_Tab);
    pressKey(window, Qt::Key_Space);
    EXPECT_EQ(shownOver.starts, 1);
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(runMainQueueUntil([&] { return screen.presentedController() == nullptr; }));
    ASSERT_TRUE(waitUntilInputIsTaken(window));
    pressEveryKey();
    ASSERT_EQ(home.presentedController(), &screen);
    EXPECT_EQ(screen.starts, 0);

    // Once the overlay is gone the screen's keys work again.
    UIViewController::hideLoading(screen);
    pressKey(window, Qt::Key_Escape);
    EXPECT_TRUE(runMainQueueUntil([&] { return home.presentedController() == nullptr; }));
    window.takeCentralWidget();
}

} // namespace
} // namespace LoadingOverlayTests
