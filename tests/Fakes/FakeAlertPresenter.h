#pragma once

#include "UIComponents/Framework/AlertPresenter.h"

#include <QString>

#include <optional>
#include <vector>

// Records the alerts shown; a test answers the latest one by tapping one of its buttons.
class FakeAlertPresenter final : public AlertPresenter {
public:
    void present(QWidget*, Alert alert) override { alerts.push_back(std::move(alert)); }

    std::vector<QString> actionTitles() const
    {
        std::vector<QString> titles;
        for (const auto& action : alerts.back().actions) {
            titles.push_back(action.title);
        }
        return titles;
    }

    // Runs the handler of the latest alert's button titled `title`; false when there is none.
    bool tap(const QString& title)
    {
        if (alerts.empty()) {
            return false;
        }
        for (const auto& action : alerts.back().actions) {
            if (action.title == title) {
                if (action.handler) {
                    action.handler();
                }
                return true;
            }
        }
        return false;
    }

    std::vector<Alert> alerts;
};
