/*
 * Puts a tinted checkmark and a localised label side by side in a row, and paints a rounded
 * outline around them.
 */
#include "Scenes/SuperApp/ThemeDetail/InputTagView.h"

#include "Extensions/UIKit/AppImage.h"
#include "Platform/Foundation/Localization.h"
#include "UIComponents/Designable/QvImageView.h"
#include "UIComponents/Style/ThemeStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

InputTagView::InputTagView(InputType inputType, QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(text(inputType), this))
{
    setFixedHeight(height);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    auto* checkmark = new QvImageView(this);
    checkmark->setImage(AppImages::uiImage(AppImage::checkmark));
    checkmark->setTintColor(Qt::white);
    checkmark->setAspectFit(true);
    checkmark->setFixedSize(14, 14);
    row->addWidget(checkmark);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(ThemeStyle::fredoka(QStringLiteral("Regular"), 16));
    AppStyle::setTextColor(*m_label, AppStyle::text());
    row->addWidget(m_label);
}

QString InputTagView::text(InputType inputType)
{
    // The placeholder is filled in after translation, so each language can put the title where its
    // grammar needs it.
    return localized(QStringLiteral("%@ photo")).replace(QStringLiteral("%@"), InputTypes::title(inputType));
}

void InputTagView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1));
    // A pen 1 wide is centred on its path, so the half-unit inset keeps the whole stroke inside
    // the widget. At height 32 the outline is 31 high and its radius 15.5, which makes the ends
    // half circles.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(outline, outline.height() / 2, outline.height() / 2);
}
