/*
 * Builds a borderless square button whose cross is a separate tinted image view laid inside it;
 * the layout has no margins, so the symbol may use the full side.
 */
#include "Scenes/ThemeInputs/ThemeInputsStyle.h"

#include "Platform/AssetImage.h"
#include "UIComponents/Designable/QvImageView.h"

#include <QHBoxLayout>
#include <QPushButton>

QAbstractButton* ThemeInputsStyle::makeCloseButton(QWidget* parent, const QColor& color, int side)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("closeButton"));
    button->setFlat(true);
    button->setFixedSize(side, side);
    button->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* symbol = new QvImageView(button);
    // The symbol covers the whole button, so it must let the mouse through; otherwise it would
    // receive the clicks in the button's place.
    symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    symbol->setImage(AssetCatalog::templateImage(AssetCatalog::systemSymbol(QStringLiteral("xmark"))));
    symbol->setTintColor(color);
    symbol->setAspectFit(true);
    layout->addWidget(symbol);
    return button;
}
