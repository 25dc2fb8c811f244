#pragma once

#include "App/AppManager.h"
#include "Managers/AnalyticsManager.h"
#include "Models/Generation.h"
#include "Scenes/ThemeInputs/ThemeBuilderBinding.h"
#include "UIComponents/Framework/AlertPresenter.h"

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// The themed generating screen's logic. Each appearance starts a run: the pictures held only in memory are
// uploaded one after the other and replaced in the builder by their addresses, then the themed generation
// is asked for with one input per address. A generation id brings the result; a failure reported on the
// logger's alert channel while the screen is shown raises "Generation Failed", whose "Close" ends the flow.
class GeneratingViewModel final : public QObject {
    Q_OBJECT

public:
    // Where alerts are shown (the top of the window showing the screen); null when there is none.
    using AlertContext = std::function<QWidget*()>;

    GeneratingViewModel(AppManager& appManager, AnalyticsManager& analyticsManager,
                        std::shared_ptr<ThemeBuilderBinding> themeBuilder, std::function<void()> dismissNavigation,
                        AlertPresenter& alertPresenter, AlertContext alertContext, QObject* parent = nullptr);

    const std::optional<Generation>& generation() const { return m_generation; }
    const std::function<void()>& dismissNavigation() const { return m_dismissNavigation; }

    // Sends the screen's events, starts listening for alerts and starts a run; a run outlives the screen.
    void appear();
    // Alerts are no longer shown.
    void disappear();

signals:
    void generationChanged();

private:
    struct Run;
    void startRun();
    static void generate(const std::shared_ptr<Run>& run);
    void showFailure();

    AppManager& m_appManager;
    AnalyticsManager& m_analyticsManager;
    std::shared_ptr<ThemeBuilderBinding> m_themeBuilder;
    std::function<void()> m_dismissNavigation;
    AlertPresenter& m_alertPresenter;
    AlertContext m_alertContext;
    std::optional<Generation> m_generation;
    QMetaObject::Connection m_alertConnection;
};
