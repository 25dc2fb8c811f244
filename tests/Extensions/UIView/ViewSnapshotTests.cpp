#include "Extensions/UIView/ViewSnapshot.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>

#include <gtest/gtest.h>

namespace ViewSnapshotTests {
namespace {

// Fills only its left half, so the right half shows what lies behind it.
class HalfFilled final : public QWidget {
public:
    explicit HalfFilled(QSize hint)
        : m_hint(hint)
    {
    }
    QSize sizeHint() const override { return m_hint; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(0, 0, width() / 2, height()), Qt::red); }

private:
    QSize m_hint;
};

TEST(ViewSnapshot, ImageOfTheBoundsIsOpaqueWhereDrawnAndClearElsewhere)
{
    HalfFilled view({80, 40});
    view.resize(80, 40);

    const QImage image = UIView::asImage(view);

    EXPECT_EQ(image.deviceIndependentSize().toSize(), QSize(80, 40));
    EXPECT_EQ(image.pixelColor(10, 20), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(70, 20).alpha(), 0);
}

TEST(ViewSnapshot, SnapshotTakesTheFittingSizeAndLeavesNothingBehind)
{
    QMainWindow window;
    auto* content = new QWidget;
    window.setCentralWidget(content);
    window.show();

    const QImage image = View::snapshot(std::make_unique<HalfFilled>(QSize(120, 60)));

    EXPECT_EQ(image.deviceIndependentSize().toSize(), QSize(120, 60));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(115, 55).alpha(), 0);
    EXPECT_TRUE(content->findChildren<QWidget*>().isEmpty());
}

TEST(ViewSnapshot, ExpandingViewIsMeasuredAgainstTheScreen)
{
    auto view = std::make_unique<HalfFilled>(QSize(10, 10));
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // No window is shown: the view is drawn unattached.
    const QImage image = View::snapshot(std::move(view));

    EXPECT_EQ(image.deviceIndependentSize().toSize(), QSize(QGuiApplication::primaryScreen()->geometry().width(), 10));
}

} // namespace
} // namespace ViewSnapshotTests
