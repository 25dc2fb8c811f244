#include "Scenes/SuperApp/Generating/ThemedResultScreen.h"

#include "UIComponents/Framework/HostingController.h"
#include "UIComponents/Framework/PlaceholderView.h"

#include <QLayout>
#include <QPushButton>

// The result screen itself is built with the results tab; until then a plain page names it and closes
// the flow, so the road stays whole.
std::unique_ptr<ViewController> makeThemedResultScreen(const Generation& generation,
                                                       std::function<void()> dismissNavigation, const ThemeEnvironment&)
{
    return std::make_unique<HostingController>([generation, dismissNavigation] {
        QWidget* page = makePlaceholderView(QStringLiteral("ResultView ") + generation.id);
        auto* close = new QPushButton(QStringLiteral("Close"), page);
        close->setObjectName(QStringLiteral("closeButton"));
        QObject::connect(close, &QPushButton::clicked, page, [dismissNavigation] { dismissNavigation(); });
        page->layout()->addWidget(close);
        return page;
    });
}
