#include "Scenes/History/HistoryTableViewCell.h"

#include <QVBoxLayout>

namespace {

constexpr int horizontalMargin = 24;
constexpr int verticalMargin = 12;

} // namespace

HistoryTableViewCell::HistoryTableViewCell(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(reuseIdentifier);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(horizontalMargin, verticalMargin, horizontalMargin, verticalMargin);
    m_babyResultView = new BabyResultView(this);
    // Rows are chosen by a click anywhere on the card.
    m_babyResultView->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_babyResultView);
}

int HistoryTableViewCell::heightForWidth(int width) const
{
    return m_babyResultView->heightForWidth(width - 2 * horizontalMargin) + 2 * verticalMargin;
}
