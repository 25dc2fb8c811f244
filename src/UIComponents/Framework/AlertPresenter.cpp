#include "UIComponents/Framework/AlertPresenter.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

class MessageBoxAlertPresenter final : public AlertPresenter {
public:
    void present(QWidget* over, Alert alert) override
    {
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
};

} // namespace

std::shared_ptr<AlertPresenter> AlertPresenter::desktop()
{
    static const auto presenter = std::make_shared<MessageBoxAlertPresenter>();
    return presenter;
}
