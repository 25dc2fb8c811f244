#pragma once

#include "Scenes/Sharing/BabyResultView.h"

#include <QPointer>
#include <QWidget>

// One row of the history: a result card. Clicks and wheel turns go through it to the list.
class HistoryTableViewCell final : public QWidget {
    Q_OBJECT

public:
    static constexpr auto reuseIdentifier = "HistoryTableViewCell";

    explicit HistoryTableViewCell(QWidget* parent = nullptr);

    BabyResultView* babyResultView() const { return m_babyResultView; }

    // The side in pixels of the baby's picture on the card of a row `rowWidth` points wide.
    int shownPictureSide(int rowWidth) const;
    // Before the cell shows another row: the card shows no one's pictures until that row's arrive.
    void prepareForReuse();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    QPointer<BabyResultView> m_babyResultView;
};
