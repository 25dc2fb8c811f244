#pragma once

#include <QWidget>

class CapsuleButton;
class PicturesSelectionViewModel;

// The theme inputs screen: the theme's title over one slot per input in a scrolling column, and
// "Generate" fixed at the bottom.
class PicturesSelectionView final : public QWidget {
    Q_OBJECT

public:
    explicit PicturesSelectionView(const PicturesSelectionViewModel& model, QWidget* parent = nullptr);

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
