#include "Extensions/UIViewControllerPopup.h"

#include "Platform/Foundation/Dispatch.h"
#include "UIComponents/Framework/InputGate.h"
#include "UIComponents/Popup/QvPopupViewController.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace UIViewController {

void presentPopup(ViewController& presenter, QvPopupViewModel viewModel)
{
    // The popup comes a turn later; asked for by a tap, the rest of a double click is already queued and
    // would ask again in between.
    if (QThread::currentThread() == presenter.thread()) {
        InputGate::holdForTransition(*presenter.view());
    }
    auto popup = std::make_shared<std::unique_ptr<ViewController>>(
        std::make_unique<QvPopupViewController>(std::move(viewModel)));
    (*popup)->setModalTransitionStyle(ViewController::TransitionStyle::crossDissolve);
    // Made on the calling thread, the popup belongs to the main thread, where its view will live.
    (*popup)->moveToThread(QCoreApplication::instance()->thread());
    Dispatch::onMain([presenter = QPointer(&presenter), popup] {
        if (presenter) {
            presenter->present(std::move(*popup), ViewController::PresentationStyle::overFullScreen);
        }
    });
}

} // namespace UIViewController
