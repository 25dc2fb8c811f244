/*
 * Builds a widget holding one centred label; the name is shown as plain text, so markup stays
 * literal.
 */
#include "UIComponents/Framework/PlaceholderView.h"

#include <QLabel>
#include <QVBoxLayout>

QWidget* makePlaceholderView(const QString& screenName)
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    auto* label = new QLabel(screenName, view);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    return view;
}
