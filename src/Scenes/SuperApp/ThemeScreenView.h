#pragma once

#include "UIComponents/Framework/HostingController.h"

// Hosts one screen of the theme road filling its whole area, and tells when the screen comes on and goes
// off screen, so the road can wire each screen's logic to its life cycle.
class ThemeScreenView final : public HostedView {
    Q_OBJECT

public:
    explicit ThemeScreenView(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }

    void onAppear() override { emit appeared(); }
    void onDisappear() override { emit disappeared(); }

signals:
    void appeared();
    void disappeared();

private:
    QWidget* m_content;
};
