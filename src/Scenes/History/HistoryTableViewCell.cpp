#include "Scenes/History/HistoryTableViewCell.h"

#include "Extensions/UIKit/AppImage.h"

#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int horizontalMargin = 24;
constexpr int verticalMargin = 12;

} // namespace

HistoryTableViewCell::HistoryTableViewCell(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(reuseIdentifier);
    // Rows are chosen by a click anywhere on the card, and the list scrolls under the wheel wherever it is.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(horizontalMargin, verticalMargin, horizontalMargin, verticalMargin);
    m_babyResultView = new BabyResultView(this);
    m_babyResultView->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_babyResultView);
}

int HistoryTableViewCell::shownPictureSide(int rowWidth) const
{
    // The baby's picture spans the card's width.
    return static_cast<int>(std::ceil((rowWidth - 2 * horizontalMargin) * devicePixelRatioF()));
}

void HistoryTableViewCell::prepareForReuse()
{
    m_babyResultView->showPictures({.child = AppImages::uiImage(AppImage::resultsPlaceholder).image});
}

int HistoryTableViewCell::heightForWidth(int width) const
{
    return m_babyResultView->heightForWidth(width - 2 * horizontalMargin) + 2 * verticalMargin;
}
