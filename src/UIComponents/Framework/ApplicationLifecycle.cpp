/*
 * Reduces Qt's application states to active or not and signals each crossing between the two, from
 * one instance built on first use and parented to qApp, so the application object must exist by
 * then.
 */
#include "UIComponents/Framework/ApplicationLifecycle.h"

#include <QGuiApplication>

ApplicationLifecycle::ApplicationLifecycle(QObject* parent)
    : QObject(parent)
{
}

ApplicationLifecycle& ApplicationLifecycle::shared()
{
    static ApplicationLifecycle* lifecycle = [] {
        auto* instance = new ApplicationLifecycle(qApp);
        instance->m_active = QGuiApplication::applicationState() == Qt::ApplicationActive;
        connect(qApp, &QGuiApplication::applicationStateChanged, instance, [instance](Qt::ApplicationState state) {
            const bool active = state == Qt::ApplicationActive;
            // Qt has several non-active states; going from inactive to hidden, say, is false both
            // times and emits nothing.
            if (active == instance->m_active) {
                return;
            }
            instance->m_active = active;
            if (active) {
                emit instance->didBecomeActive();
            } else {
                emit instance->willResignActive();
            }
        });
        return instance;
    }();
    return *lifecycle;
}
