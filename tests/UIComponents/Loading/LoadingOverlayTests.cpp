#include "Extensions/UIViewControllerLoading.h"
#include "UIComponents/Framework/ViewController.h"
#include "UIComponents/Loading/LoadingView.h"

#include <QApplication>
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

} // namespace
} // namespace LoadingOverlayTests
