#pragma once

#include "UIComponents/Framework/AlertPresenter.h"

#include <QPointer>
#include <QWidget>

#include <vector>

// Records every alert and the view it was shown over; a test taps an action with `tap`.
class FakeAlertPresenter final : public AlertPresenter {
public:
    struct Shown {
        Alert alert;
        QPointer<QWidget> over;
    };

    void present(const Alert& alert, QWidget* over) override { shown.push_back({alert, over}); }

    // Runs the handler of the action titled `title` of the last alert; false when there is none.
    bool tap(const QString& title)
    {
        if (shown.empty()) {
            return false;
        }
        for (const Alert::Action& action : shown.back().alert.actions) {
            if (action.title == title) {
                if (action.handler) {
                    action.handler();
                }
                return true;
            }
        }
        return false;
    }

    std::vector<Shown> shown;
};
