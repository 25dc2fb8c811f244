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

TEST(ViewSnapshot, ExpandingViewIsMeasuredAgainstTheWindow)
{
    const auto expanding = [] {
        auto view = std::make_unique<HalfFilled>(QSize(10, 10));
        view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        return view;
    };
    // No window is shown: the view is drawn unattached, measured against the desktop's screen.
    EXPECT_EQ(View::snapshot(expanding()).deviceIndependentSize().toSize(),
              QGuiApplication::primaryScreen()->geometry().size());

    // The window stands for the phone's screen, whatever the desktop's screen is.
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    window.resize(390, 844);
    window.show();
    ASSERT_NE(QGuiApplication::primaryScreen()->geometry().size(), QSize(390, 844));
    EXPECT_EQ(View::snapshot(expanding()).deviceIndependentSize().toSize(), QSize(390, 844));

    // A view of a fixed size larger than the window keeps its own size.
    EXPECT_EQ(View::snapshot(std::make_unique<HalfFilled>(QSize(720, 900))).deviceIndependentSize().toSize(),
              QSize(720, 900));
}

} // namespace
} // namespace ViewSnapshotTests
