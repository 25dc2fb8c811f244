/*
 * Owns a stack of screens and shows the last one's view in a stacked layout, with a bar over its
 * top edge. Until the view is loaded, pushes and pops change only the stack; loadView then builds
 * the widgets for whatever it holds. After that each push or pop goes through showTop, which swaps
 * the screens, runs their appearance steps and refreshes the bar. The constructor puts in the root
 * and popping refuses to remove it, so code here may read the top without checking for an empty
 * stack.
 */
#include "UIComponents/Framework/NavigationController.h"

#include "Platform/Foundation/AssetImage.h"
#include "UIComponents/Framework/InputGate.h"
#include "UIComponents/Framework/NavigationBar.h"
#include "UIComponents/Style/AppStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>

NavigationController::NavigationController(std::unique_ptr<ViewController> root, QObject* parent)
    : ViewController(parent)
{
    // Has to precede the move, which leaves root null.
    addChild(root.get());
    m_stack.push_back(std::move(root));
}

NavigationController::~NavigationController()
{
    // Children go before this controller's view, which holds theirs.
    while (!m_stack.empty()) {
        // Removes from the top down, so the root is destroyed last.
        m_stack.pop_back();
    }
}

QWidget* NavigationController::loadView()
{
    auto* container = new QWidget;
    // The screens fill the container and the bar lies over their top edge, in the same cell.
    auto* cell = new QGridLayout(container);
    cell->setContentsMargins(0, 0, 0, 0);
    cell->setSpacing(0);

    m_bar = new NavigationBar(container);
    auto* barRow = new QHBoxLayout(m_bar);
    barRow->setContentsMargins(8, 0, 8, 0);
    m_backButton = new QPushButton(m_bar);
    m_backButton->setObjectName(QStringLiteral("backButton"));
    m_backButton->setFlat(true);
    m_backButton->setFixedSize(44, 44);
    m_backButton->setIconSize(QSize(13, 22));
    m_backButton->setIcon(AppStyle::templateIcon(
        AssetCatalog::systemSymbol(QStringLiteral("chevron.backward")).image.bitmap(), AppStyle::text()));
    connect(m_backButton, &QPushButton::clicked, this, &NavigationController::popViewController);
    m_barTitle = new QLabel(m_bar);
    m_barTitle->setTextFormat(Qt::PlainText);
    m_barTitle->setAlignment(Qt::AlignCenter);
    barRow->addWidget(m_backButton);
    barRow->addWidget(m_barTitle, 1);

    m_stackLayout = new QStackedLayout;
    cell->addLayout(m_stackLayout, 0, 0);
    cell->addWidget(m_bar, 0, 0, Qt::AlignTop);
    for (const auto& controller : m_stack) {
        m_stackLayout->addWidget(controller->view());
    }
    // QStackedLayout makes the first widget added current, which is the root, so the top has to be
    // chosen explicitly.
    m_stackLayout->setCurrentWidget(m_stack.back()->view());
    updateBar();
    return container;
}

NavigationBar* NavigationController::navigationBar()
{
    // Asking for the view first matters because m_bar is null until loadView has run.
    view();
    return m_bar;
}

void NavigationController::pushViewController(std::unique_ptr<ViewController> controller)
{
    // Taken before the push changes what back() returns. The pointer stays good if the vector
    // reallocates, as only the owning pointers move.
    ViewController* previous = m_stack.back().get();
    addChild(controller.get());
    m_stack.push_back(std::move(controller));
    if (isViewLoaded()) {
        m_stackLayout->addWidget(m_stack.back()->view());
    }
    showTop(*previous);
}

void NavigationController::popViewController()
{
    if (m_stack.size() < 2) {
        return;
    }
    // Holds the popped screen until the function returns, because showTop still runs its
    // disappearance steps after it has left the stack.
    std::unique_ptr<ViewController> popped = std::move(m_stack.back());
    m_stack.pop_back();
    showTop(*popped);
    popped->removeFromParent();
}

ViewController* NavigationController::topViewController() const
{
    return m_stack.back().get();
}

// Lists the screens from root to top; the stack keeps ownership, so a pointer is good only while
// its screen lives.
std::vector<ViewController*> NavigationController::viewControllers() const
{
    std::vector<ViewController*> controllers;
    for (const auto& controller : m_stack) {
        controllers.push_back(controller.get());
    }
    return controllers;
}

void NavigationController::setNavigationBarHidden(bool hidden)
{
    // Stored even without a view; loadView applies it through updateBar.
    m_navigationBarHidden = hidden;
    if (isViewLoaded()) {
        updateBar();
    }
}

void NavigationController::showTop(ViewController& previous)
{
    if (!isViewLoaded()) {
        return;
    }
    ViewController* top = m_stack.back().get();
    InputGate::holdForTransition(*view());
    // Both "will" steps run before the swap and both "did" steps after it, the outgoing screen
    // first each time.
    previous.runAppearanceStep(AppearanceStep::willDisappear);
    top->runAppearanceStep(AppearanceStep::willAppear);
    m_stackLayout->setCurrentWidget(top->view());
    previous.runAppearanceStep(AppearanceStep::didDisappear);
    top->runAppearanceStep(AppearanceStep::didAppear);
    updateBar();
}

// Needs the widgets from loadView, so callers check that the view is loaded or run at the end of
// loading it.
void NavigationController::updateBar()
{
    m_bar->setVisible(!m_navigationBarHidden);
    m_backButton->setVisible(m_stack.size() > 1);
    m_barTitle->setText(m_stack.back()->title());
    // Screens pushed later are stacked above the bar; it stays on top.
    m_bar->raise();
}
