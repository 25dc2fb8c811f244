#pragma once

#include "Scenes/Sharing/BabyResultView.h"

#include <QPointer>
#include <QWidget>

// One row of the history: a result card.
class HistoryTableViewCell final : public QWidget {
    Q_OBJECT

public:
    static constexpr auto reuseIdentifier = "HistoryTableViewCell";

    explicit HistoryTableViewCell(QWidget* parent = nullptr);

    BabyResultView* babyResultView() const { return m_babyResultView; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    QPointer<BabyResultView> m_babyResultView;
};
