#include "UIComponents/Framework/TabBarController.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QStackedLayout>
#include <QStyleOption>
#include <QStylePainter>
#include <QTabBar>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {

// The bar's height and its images' size on the phone.
constexpr int tabBarHeight = 49;
constexpr int tabImageSide = 26;

// The tabs show only their images, centred in their share of the bar; the selected one is drawn in its "on"
// form, the tint. The bar is a row of buttons as on the phone: a tab is tapped by a left press and release on
// it, and nothing else (another button, the wheel, the keys) moves the highlight, which its controller sets
// to the page it shows.
class ImageTabBar final : public QTabBar {
public:
    explicit ImageTabBar(std::function<void(int)> tapped, QWidget* parent)
        : QTabBar(parent)
        , m_tapped(std::move(tapped))
    {
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        m_pressedIndex = event->button() == Qt::LeftButton ? tabAt(event->position().toPoint()) : -1;
        event->accept();
    }
    // A double-click's second press is a second tap.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const int pressed = std::exchange(m_pressedIndex, -1);
        if (event->button() == Qt::LeftButton && pressed >= 0 && tabAt(event->position().toPoint()) == pressed) {
            m_tapped(pressed);
        }
        event->accept();
    }
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }

    // A tab takes the bar's whole height as its tap area, not only its image's.
    QSize tabSizeHint(int index) const override { return {QTabBar::tabSizeHint(index).width(), tabBarHeight}; }

    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        painter.drawPrimitive(QStyle::PE_Widget, option);
        for (int index = 0; index < count(); ++index) {
            const QIcon::State state = index == currentIndex() ? QIcon::On : QIcon::Off;
            const QPixmap image = tabIcon(index).pixmap(iconSize(), devicePixelRatioF(), QIcon::Normal, state);
            QRect placed(QPoint(), iconSize());
            placed.moveCenter(tabRect(index).center());
            painter.drawPixmap(placed, image);
        }
    }

private:
    std::function<void(int)> m_tapped;
    int m_pressedIndex = -1;
};

} // namespace

TabBarController::TabBarController(QObject* parent)
    : ViewController(parent)
{
}

TabBarController::~TabBarController()
{
    m_controllers.clear();
}

QWidget* TabBarController::loadView()
{
    auto* container = new QWidget;
    auto* column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_stackLayout = new QStackedLayout;
    column->addLayout(m_stackLayout, 1);
    // Every tap is reported; currentChanged would miss a tap on the selected tab.
    m_tabBar = new ImageTabBar(
        [this](int index) {
            if (index < 0 || index >= static_cast<int>(m_items.size())) {
                return;
            }
            setSelectedIndex(index);
            didSelect(m_items[static_cast<std::size_t>(index)]);
        },
        container);
    m_tabBar->setExpanding(true);
    m_tabBar->setDrawBase(false);
    m_tabBar->setFixedHeight(tabBarHeight);
    m_tabBar->setIconSize(QSize(tabImageSide, tabImageSide));
    column->addWidget(m_tabBar);
    return container;
}

QTabBar* TabBarController::tabBar()
{
    view();
    return m_tabBar;
}

void TabBarController::setViewControllers(std::vector<std::pair<std::unique_ptr<ViewController>, TabBarItem>> tabs)
{
    view();
    m_controllers.clear();
    m_items.clear();
    while (m_tabBar->count() > 0) {
        m_tabBar->removeTab(0);
    }
    for (auto& [controller, item] : tabs) {
        addChild(controller.get());
        m_stackLayout->addWidget(controller->view());
        m_tabBar->addTab(item.image, item.title);
        m_controllers.push_back(std::move(controller));
        m_items.push_back(item);
    }
    tintTabImages();
    m_selectedIndex = 0;
    if (!m_controllers.empty()) {
        m_stackLayout->setCurrentIndex(0);
    }
}

std::vector<ViewController*> TabBarController::viewControllers() const
{
    std::vector<ViewController*> controllers;
    for (const auto& controller : m_controllers) {
        controllers.push_back(controller.get());
    }
    return controllers;
}

void TabBarController::setSelectedIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(m_controllers.size()) || index == m_selectedIndex) {
        return;
    }
    ViewController* previous = selectedViewController();
    ViewController* next = m_controllers[static_cast<std::size_t>(index)].get();
    previous->runAppearanceStep(AppearanceStep::willDisappear);
    next->runAppearanceStep(AppearanceStep::willAppear);
    m_selectedIndex = index;
    m_stackLayout->setCurrentIndex(index);
    m_tabBar->setCurrentIndex(index);
    previous->runAppearanceStep(AppearanceStep::didDisappear);
    next->runAppearanceStep(AppearanceStep::didAppear);
}

ViewController* TabBarController::selectedViewController() const
{
    return m_controllers.empty() ? nullptr : m_controllers[static_cast<std::size_t>(m_selectedIndex)].get();
}

void TabBarController::setTintColor(const QColor& color)
{
    m_tintColor = color;
    if (m_tabBar != nullptr) {
        tintTabImages();
    }
}

// The tab images are templates: the bar draws their shapes, the selected one in the tint.
void TabBarController::tintTabImages()
{
    for (int index = 0; index < m_tabBar->count() && index < static_cast<int>(m_items.size()); ++index) {
        const QImage shape =
            m_items[static_cast<std::size_t>(index)].image.pixmap(QSize(tabImageSide, tabImageSide) * 2).toImage();
        QIcon icon;
        icon.addPixmap(QPixmap::fromImage(AppStyle::tinted(shape, AppStyle::unselectedTint())), QIcon::Normal,
                       QIcon::Off);
        icon.addPixmap(QPixmap::fromImage(AppStyle::tinted(shape, m_tintColor)), QIcon::Normal, QIcon::On);
        m_tabBar->setTabIcon(index, icon);
    }
}

bool TabBarController::isTabBarHidden() const
{
    return m_tabBar != nullptr && m_tabBar->isHidden();
}

void TabBarController::setTabBarHidden(bool hidden)
{
    tabBar()->setHidden(hidden);
}

std::vector<ViewController*> TabBarController::childrenShownWithView() const
{
    if (ViewController* selected = selectedViewController()) {
        return {selected};
    }
    return {};
}
