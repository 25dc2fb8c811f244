#pragma once

#include "UIComponents/Style/AppStyle.h"

#include <QPainter>
#include <QWidget>

// The root of a card shown over a screen: the presenting screen shows through a dimmed veil.
class DimmedView final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), AppStyle::dimming()); }
};
