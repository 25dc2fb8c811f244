/*
 * Draws a fixed-size card for one theme input and keeps its mark in step with the builder. The
 * constructor lays out the title and the mark, then subscribes to the binding; a change signal
 * leads to redraw, which reads the pair at the card's index afresh.
 */
#include "Scenes/SuperApp/PicturesSelection/PictureSelectionPlaceholder.h"

#include "Scenes/SuperApp/ThemeStyle.h"

#include <QLabel>
#include <QVBoxLayout>

PictureSelectionPlaceholder::PictureSelectionPlaceholder(std::size_t index, InputType inputType,
                                                         std::shared_ptr<ThemeBuilderBinding> themeBuilder,
                                                         QWidget* parent)
    : QWidget(parent)
    , m_index(index)
    , m_themeBuilder(std::move(themeBuilder))
    , m_state(new QLabel(this))
{
    setFixedSize(slotSize);
    // A QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 26); border-radius: 20px; color: white;"));
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(InputTypes::title(inputType), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(ThemeStyle::fredoka(QStringLiteral("Medium"), 22));
    column->addWidget(title, 0, Qt::AlignHCenter);
    m_state->setTextFormat(Qt::PlainText);
    column->addWidget(m_state, 0, Qt::AlignHCenter);
    // The first mark is drawn by hand, as the signal only tells of later changes.
    redraw();
    connect(m_themeBuilder.get(), &ThemeBuilderBinding::changed, this, &PictureSelectionPlaceholder::redraw);
}

void PictureSelectionPlaceholder::redraw()
{
    const std::optional<ThemeBuilder>& builder = m_themeBuilder->value();
    // Tested from the outside in, so nothing absent is read: with two pairs in the builder, index
    // 2 fails the size test and the card shows "+".
    const bool filled =
        builder && m_index < builder->inputImageItems.size() && builder->inputImageItems[m_index].item &&
        (builder->inputImageItems[m_index].item->uiImage || builder->inputImageItems[m_index].item->remoteImageUrl);
    m_state->setText(filled ? QStringLiteral("✓") : QStringLiteral("+"));
}
