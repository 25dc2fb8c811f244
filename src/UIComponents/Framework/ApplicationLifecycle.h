#pragma once

#include <QObject>

// The application's became-active and will-resign-active notifications. The shared instance follows
// Qt's application state; a test makes its own and sends the notifications itself.
class ApplicationLifecycle final : public QObject {
    Q_OBJECT

public:
    explicit ApplicationLifecycle(QObject* parent = nullptr);
    static ApplicationLifecycle& shared();

signals:
    void didBecomeActive();
    void willResignActive();

private:
    bool m_active = false;
};
