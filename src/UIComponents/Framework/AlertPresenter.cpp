#include "UIComponents/Framework/AlertPresenter.h"

#include <QMessageBox>
#include <QPushButton>

void MessageBoxAlertPresenter::present(const Alert& alert, QWidget* over)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, alert.title, alert.message, QMessageBox::NoButton, over);
    box->setTextFormat(Qt::PlainText); // the message is often an error text from outside
    box->setAttribute(Qt::WA_DeleteOnClose);
    for (const Alert::Action& action : alert.actions) {
        QPushButton* button =
            box->addButton(action.title, action.role == Alert::Action::Role::cancel ? QMessageBox::RejectRole
                                                                                    : QMessageBox::AcceptRole);
        if (action.handler) {
            QObject::connect(button, &QPushButton::clicked, box, action.handler);
        }
    }
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

MessageBoxAlertPresenter& MessageBoxAlertPresenter::shared()
{
    static MessageBoxAlertPresenter presenter;
    return presenter;
}
