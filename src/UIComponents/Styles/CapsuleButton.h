/*
 * Declares a QAbstractButton that keeps its own copy of a style and paints itself with it.
 */
#pragma once

#include "UIComponents/Styles/CapsuleButtonStyle.h"

#include <QAbstractButton>

// A text button drawn in a CapsuleButtonStyle.
class CapsuleButton final : public QAbstractButton {
    Q_OBJECT

public:
    CapsuleButton(const QString& text, CapsuleButtonStyle style, QWidget* parent = nullptr);

    // Hides QWidget::style(): a call through a QWidget pointer still returns the QStyle.
    const CapsuleButtonStyle& style() const { return m_style; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CapsuleButtonStyle m_style;
};
