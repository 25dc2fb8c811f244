/*
 * Builds the scrolling column once from the view model and floats the button over it. The model is
 * read only in the constructor and not kept. The slots come from the caller's factory, and a tap
 * on the button is passed on as generateTapped, leaving the decision to whoever listens.
 */
#include "Scenes/SuperApp/PicturesSelection/PicturesSelectionView.h"

#include "Platform/Foundation/Localization.h"
#include "Scenes/SuperApp/PicturesSelection/PicturesSelectionViewModel.h"
#include "UIComponents/Style/AppStyle.h"
#include "UIComponents/Style/ThemeStyle.h"
#include "UIComponents/Styles/CapsuleButton.h"
#include "UIComponents/Text/ShrinkingLabel.h"

#include <QScrollArea>
#include <QVBoxLayout>

PicturesSelectionView::PicturesSelectionView(const PicturesSelectionViewModel& model, const SlotFactory& makeSlot,
                                             QWidget* parent)
    : QWidget(parent)
    , m_generateButton(new CapsuleButton(localized(QStringLiteral("Generate")),
                                         CapsuleButtonStyle{CapsuleButtonStyle::Scheme::green}, this))
{
    QWidget* content = ThemeStyle::makeScrollingPage(*this);
    auto* column = new QVBoxLayout(content);
    column->setSpacing(20);
    // The bottom margin leaves room under the last slot, where the button floats.
    column->setContentsMargins(0, 100, 0, 120);
    auto* title =
        new ShrinkingLabel(model.theme().title, ThemeStyle::fredoka(QStringLiteral("Medium"), 20), 0.6, content);
    AppStyle::setTextColor(*title, AppStyle::text());
    column->addWidget(title);
    for (const PicturesSelectionViewModel::Slot& slot : model.inputSlots()) {
        QWidget* slotView = makeSlot(slot.index, slot.inputType);
        m_slotViews.push_back(slotView);
        // Adding the slot to the column makes the content widget its parent and owner; m_slotViews
        // keeps plain pointers in the order of the inputs.
        column->addWidget(slotView, 0, Qt::AlignHCenter);
    }
    column->addStretch();

    // The button was created before the scrolling page, so it has to be raised to lie above it.
    m_generateButton->raise();
    connect(m_generateButton, &QAbstractButton::clicked, this, &PicturesSelectionView::generateTapped);
}

void PicturesSelectionView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The button is no wider than the page: at width 390 a hint of 200 gives x = 95, and a hint of
    // 500 is cut to 390 at x = 0.
    const QSize button = m_generateButton->sizeHint().boundedTo({width(), 1000});
    m_generateButton->setGeometry((width() - button.width()) / 2,
                                  height() - AppStyle::safeAreaBottomInset - button.height(), button.width(),
                                  button.height());
}
