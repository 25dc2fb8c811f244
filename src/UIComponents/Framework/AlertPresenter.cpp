#include "UIComponents/Framework/AlertPresenter.h"

#include "UIComponents/ActionSheet/ActionSheetView.h"
#include "UIComponents/Style/AppStyle.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

class MessageBoxAlertPresenter final : public AlertPresenter {
public:
    void present(QWidget* over, Alert alert) override
    {
        if (alert.style == Alert::Style::confirmationDialog) {
            presentSheet(*over->window(), std::move(alert));
            return;
        }
        auto* box = new QMessageBox(over);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        box->setTextFormat(Qt::PlainText);
        box->setText(alert.title);
        box->setInformativeText(alert.message);
        for (const auto& action : alert.actions) {
            QPushButton* button =
                box->addButton(action.title, action.role == AlertAction::Role::cancel ? QMessageBox::RejectRole
                                                                                      : QMessageBox::AcceptRole);
            if (action.handler) {
                QObject::connect(button, &QPushButton::clicked, box, action.handler);
            }
        }
        box->open();
    }

private:
    static void presentSheet(QWidget& window, Alert alert)
    {
        const auto text = [](const QString& value) { return value.isEmpty() ? std::nullopt : std::optional(value); };
        std::vector<ActionSheetView::Action> actions;
        std::vector<std::function<void()>> handlers;
        for (auto& action : alert.actions) {
            actions.push_back({action.title, action.role == AlertAction::Role::cancel ? ActionSheetView::Role::cancel
                                                                                      : ActionSheetView::Role::normal});
            handlers.push_back(std::move(action.handler));
        }
        ActionSheetView::showOver(window, text(alert.title), text(alert.message), std::move(actions), AppStyle::text(),
                                  [handlers = std::move(handlers)](std::size_t index) {
                                      if (handlers[index]) {
                                          handlers[index]();
                                      }
                                  });
    }
};

} // namespace

std::shared_ptr<AlertPresenter> AlertPresenter::desktop()
{
    static const auto presenter = std::make_shared<MessageBoxAlertPresenter>();
    return presenter;
}
