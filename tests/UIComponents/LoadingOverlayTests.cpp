/*
 * Shows and hides the loading overlay on a bare screen and counts the loading views and shadows
 * left directly under its root view. Showing twice must leave one of each, and hiding must clear
 * them all and enable the root again.
 */
#include "Extensions/UIViewControllerLoading.h"
#include "UIComponents/Framework/ViewController.h"
#include "UIComponents/Loading/LoadingView.h"

#include <QTest>

#include <gtest/gtest.h>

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
} // namespace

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
    // These two are added behind the back of showLoading, so hiding has to find overlays by type
    // and by object name.
    new LoadingView(QRect(), root);
    auto* extraShadow = new QWidget(root);
    extraShadow->setObjectName(UIViewController::loadingShadowName);
    UIViewController::hideLoading(screen);
    EXPECT_EQ(loadingViews(root), 0);
    EXPECT_EQ(shadows(root), 0);
}

TEST(LoadingOverlayTest, DarkeningSpansTwiceTheScreenWidth)
{
    // The width doubles to 780 and the extra 390 is split evenly, giving x = -195; the height
    // stays.
    EXPECT_EQ(UIViewController::loadingShadowFrame(QRect(0, 0, 390, 844)), QRect(-195, 0, 780, 844));
}
