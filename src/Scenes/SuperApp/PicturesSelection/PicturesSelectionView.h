#pragma once

#include "Models/InputType.h"

#include <QWidget>

#include <functional>
#include <vector>

class CapsuleButton;
class PicturesSelectionViewModel;

// The theme inputs screen: the theme's title over one slot per input in a scrolling column, and
// "Generate" fixed at the bottom.
class PicturesSelectionView final : public QWidget {
    Q_OBJECT

public:
    // Makes the input slot for one position of the builder.
    using SlotFactory = std::function<QWidget*(std::size_t index, InputType inputType)>;

    PicturesSelectionView(const PicturesSelectionViewModel& model, const SlotFactory& makeSlot,
                          QWidget* parent = nullptr);

    CapsuleButton* generateButton() const { return m_generateButton; }
    const std::vector<QWidget*>& slotViews() const { return m_slotViews; }

signals:
    void generateTapped();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CapsuleButton* m_generateButton;
    std::vector<QWidget*> m_slotViews;
};
