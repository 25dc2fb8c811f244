/*
 * Shows the stored babies as a list of cards, newest first, with a placeholder when there are
 * none. The history is read once the view has loaded, and the table then asks for a card for each
 * row in view. A card is first filled with whatever pictures the loader has kept, and the loader
 * delivers missing or larger ones later. Choosing a row opens the sharing screen and remembers
 * both, so that the next appearance can copy a changed record back into its row without reading
 * the history again.
 */
#include "Scenes/History/HistoryViewController.h"

#include "App/StoryboardFactory.h"
#include "Extensions/UIKit/AppImage.h"
#include "Extensions/UIKit/UIColor.h"
#include "Managers/AnalyticsManager.h"
#include "Managers/Baby/BabyGenerationManager.h"
#include "Managers/UserDefaultsManager.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Localization.h"
#include "Scenes/History/HistoryTableViewCell.h"
#include "Scenes/Sharing/SharingViewController.h"
#include "UIComponents/Designable/QvImageView.h"
#include "UIComponents/Style/AppFont.h"
#include "UIComponents/Style/AppStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Adds to the card's own upper margin of 12, so at rest the first card starts 16 below the table's
// top edge.
constexpr int topContentInset = 4;

} // namespace

HistoryViewController::HistoryViewController(QObject* parent)
    : HistoryViewController(AnalyticsManager::shared(), BabyGenerationManager::shared(), UserDefaultsManager::shared(),
                            parent)
{
}

HistoryViewController::HistoryViewController(AnalyticsManager& analyticsManager,
                                             BabyGenerationManager& babyGenerationManager,
                                             UserDefaultsManager& userDefaultsManager, QObject* parent)
    : ViewController(parent)
    , m_analyticsManager(analyticsManager)
    , m_babyGenerationManager(babyGenerationManager)
    , m_userDefaultsManager(userDefaultsManager)
    , m_pictures({
          // A decode may finish after the view went, before this controller goes.
          .isRowShown =
              [this](int row) { return m_historyTableView && m_historyTableView->cellForVisibleRow(row) != nullptr; },
          .fillParentPictures = [this](GeneratedBaby& baby) { m_babyGenerationManager.fillParentPictures(baby); },
          .delivered = [this](int row, const QString& uid,
                              const BabyResultPictures& pictures) { showDecodedPictures(row, uid, pictures); },
      })
{
}

// Builds the widgets and connects them, but reads no history: the table has no rows until
// loadHistory runs, so cellForRow is not called from here. The table and the placeholder share one
// column with equal stretch, and loadHistory shows or hides only the placeholder.
QWidget* HistoryViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("HistoryView"));
    AppStyle::setBackground(*view, AppStyle::nightBackground());
    auto* layout = new QVBoxLayout(view);

    auto* bar = new QHBoxLayout;
    auto* title = new QLabel(localized(QStringLiteral("history.title")), view);
    // Plain text, so a translation containing markup characters is shown literally.
    title->setTextFormat(Qt::PlainText);
    title->setFont(AppFont::named(QStringLiteral("Fredoka-SemiBold"), 24));
    m_closeButton = new HapticButton(view);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setIcon(
        AppStyle::templateIcon(AppImages::uiImage(AppImage::xmark).image.bitmap(), AppStyle::text()));
    m_closeButton->setIconSize(QSize(20, 20));
    m_closeButton->setFlat(true);
    m_closeButton->setFixedSize(44, 44);
    bar->addWidget(title);
    bar->addStretch();
    bar->addWidget(m_closeButton);
    layout->addLayout(bar);

    m_historyTableView = new HistoryTableView(view);
    m_historyTableView->cellForRow = [this](int row) { return cellForRow(row); };
    m_historyTableView->setFrameShape(QFrame::NoFrame);
    // The row stays selected after its sharing screen closes: a pink frame around its card.
    AppStyle::setFramedSelection(*m_historyTableView, UIColor::pink(), 20);
    layout->addWidget(m_historyTableView, 1);

    m_placeholderView = new QWidget(view);
    auto* placeholderLayout = new QVBoxLayout(m_placeholderView);
    auto* illustration = new QvImageView(m_placeholderView);
    illustration->setAspectFit(true);
    illustration->setImage(AppImages::uiImage(AppImage::resultsPlaceholder));
    illustration->setMinimumSize(200, 200);
    auto* message = new QLabel(localized(QStringLiteral("history.placeholder.title")), m_placeholderView);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    m_placeholderButton = new QvButton(m_placeholderView);
    m_placeholderButton->setTitle(localized(QStringLiteral("history.placeholder.button")));
    placeholderLayout->addStretch();
    placeholderLayout->addWidget(illustration, 0, Qt::AlignHCenter);
    placeholderLayout->addWidget(message);
    placeholderLayout->addWidget(m_placeholderButton);
    placeholderLayout->addStretch();
    layout->addWidget(m_placeholderView, 1);

    connect(m_closeButton, &QPushButton::clicked, this, &HistoryViewController::closeTapped);
    connect(m_placeholderButton, &QPushButton::clicked, this, &HistoryViewController::placeholderButtonTapped);
    connect(m_historyTableView, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { didSelectRow(index.row()); });
    return view;
}

void HistoryViewController::viewDidLoad()
{
    configureUI();
}

void HistoryViewController::configureUI()
{
    // The inset and scroll mode are set before the rows arrive, so the first layout already uses
    // them.
    setupTableView();
    loadHistory();
    m_placeholderButton->setFont(AppFont::named(QStringLiteral("SFProDisplay-Bold"), 20));
}

void HistoryViewController::setupTableView()
{
    m_historyTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    // The table works out which rows are in view from the pixel position of row 0, so a card may
    // stand partly scrolled out at either edge.
    m_historyTableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_historyTableView->setTopContentInset(topContentInset);
}

void HistoryViewController::loadHistory()
{
    // The search looks for a neighbour pair whose first date is not earlier than its second. Dates
    // 1, 2, 3 have none and are reversed to 3, 2, 1. Dates 1, 2, 2 have one, and reversing would
    // swap the two equal babies, so the stable sort is used. An empty history has no pair either,
    // and reversing it does nothing.
    std::vector<GeneratedBaby> babies = m_babyGenerationManager.getHistory();
    // Newest first; equal dates keep their order. The babies are stored as they are made, so most often the
    // list rises strictly and newest first is that order reversed, without the sort's copy of a long list.
    if (std::ranges::adjacent_find(babies, std::ranges::greater_equal{}, &GeneratedBaby::createdAt) == babies.end()) {
        std::ranges::reverse(babies);
    } else {
        std::ranges::stable_sort(babies, std::ranges::greater{}, &GeneratedBaby::createdAt);
    }
    // Must be set before reloadData, which takes the row count from it and may ask for cards at
    // once.
    m_history = std::move(babies);
    m_placeholderView->setVisible(m_history->empty());
    reloadData();
}

void HistoryViewController::reloadData()
{
    m_historyTableView->reloadData(numberOfRows());
}

void HistoryViewController::viewWillAppear()
{
    takeBackOpenedRow();
    m_analyticsManager.send(QStringLiteral("history_screen"));
    storeLastOpenDate();
}

// Copies the record back from the sharing screen opened last. The row number alone is not enough,
// so the uid must match too; an unchanged record leaves the card and its kept pictures as they
// are.
void HistoryViewController::takeBackOpenedRow()
{
    // Both are cleared before the checks, so whatever their outcome, one opened screen is taken
    // back at most once.
    const QPointer<SharingViewController> sharing = std::exchange(m_openedSharing, nullptr);
    const int row = std::exchange(m_openedRow, -1);
    if (!sharing || !sharing->generatedBaby() || !m_history || row < 0 || row >= static_cast<int>(m_history->size())) {
        return;
    }
    GeneratedBaby& kept = (*m_history)[static_cast<std::size_t>(row)];
    if (kept.uid != sharing->generatedBaby()->uid || kept == *sharing->generatedBaby()) {
        return;
    }
    // Only this row changes; the list is not read again.
    kept = *sharing->generatedBaby();
    // Must come before configureCell, which would otherwise find the old pictures large enough and
    // ask for no new decode.
    m_pictures.forget(kept.uid);
    // A row out of view has no cell; it is configured from the updated record when it scrolls in.
    if (HistoryTableViewCell* cell = m_historyTableView->cellForVisibleRow(row)) {
        configureCell(*cell, row);
    }
}

void HistoryViewController::storeLastOpenDate()
{
    // An encoding failure stores nothing and leaves the previous date.
    (void)m_userDefaultsManager.setObject(DateTime::now(), UserDefaultsKey::lastHistoryOpenDate);
}

const std::vector<GeneratedBaby>& HistoryViewController::requireHistory() const
{
    // Asking for a row before the history was loaded is a programming error and ends the process.
    if (!m_history) {
        qFatal("%s", missingHistoryMessage);
    }
    return *m_history;
}

int HistoryViewController::numberOfRows() const
{
    // Before the history is loaded the list counts as empty, unlike requireHistory, which does not
    // tolerate that state.
    return m_history ? static_cast<int>(m_history->size()) : 0;
}

// Called by the table while it lays out its cells. The table records the cell for the row only
// after this returns, so until then cellForVisibleRow gives null for it; that is why the cell
// itself is passed to configureCell. The table then places and shows it.
HistoryTableViewCell* HistoryViewController::cellForRow(int row)
{
    requireHistory();
    HistoryTableViewCell* cell = m_historyTableView->dequeueReusableCell();
    configureCell(*cell, row);
    return cell;
}

void HistoryViewController::configureCell(HistoryTableViewCell& cell, int row)
{
    // The list keeps no row's parents' pictures: over a long history they would cost far more than the
    // list. The decoding reads them for the rows in view.
    const GeneratedBaby& baby = m_history->at(static_cast<std::size_t>(row));
    // Measured from the table's row width, since a cell fresh from the reuse pool has not been
    // given this row's geometry yet. A row 390 wide at a pixel ratio of 2 gives (390 - 48) * 2 =
    // 684.
    const int side = shownPictureSide(cell);
    const HistoryPictureLoader::Decoded* decoded = m_pictures.kept(baby.uid);
    // Pictures decoded smaller (before the window grew) show until larger ones come.
    cell.babyResultView()->configure(baby, false, decoded != nullptr ? decoded->pictures : BabyResultPictures{});
    // Pictures kept for side 684 also serve a card that needs 600, but one that needs 700 asks for
    // a new decode.
    if (decoded == nullptr || decoded->shownSide < side) {
        m_pictures.request(row, baby, side);
    }
}

int HistoryViewController::shownPictureSide(const HistoryTableViewCell& cell) const
{
    return cell.shownPictureSide(m_historyTableView->rowSize().width());
}

// The loader calls this only after finding the row in view. The row may have come to show another
// record while the decode ran, so the uid is compared before the pictures are put on the card.
void HistoryViewController::showDecodedPictures(int row, const QString& uid, const BabyResultPictures& pictures)
{
    HistoryTableViewCell* cell = m_historyTableView->cellForVisibleRow(row);
    if (cell != nullptr && row < numberOfRows() && m_history->at(static_cast<std::size_t>(row)).uid == uid) {
        cell->babyResultView()->showPictures(pictures);
    }
}

void HistoryViewController::didSelectRow(int row)
{
    const std::vector<GeneratedBaby>& history = requireHistory();
    if (row < 0 || row >= static_cast<int>(history.size())) {
        return;
    }
    // Refers into the list itself, so the parents' pictures are filled into the list's own record,
    // which is then given to the sharing screen.
    GeneratedBaby& baby = (*m_history)[static_cast<std::size_t>(row)];
    m_babyGenerationManager.fillParentPictures(baby);
    // The index counts from 0 at the newest baby, and the count covers the whole history, not just
    // the rows in view.
    m_analyticsManager.send(
        QStringLiteral("historyItem_button"),
        AnalyticsManager::Properties{{"items_count", static_cast<int>(history.size())}, {"index", row}});
    std::unique_ptr<SharingViewController> sharing = StoryboardFactory::sharing();
    sharing->setGeneratedBaby(baby);
    // Taken before the move below, which hands the screen's ownership to present and leaves the
    // local pointer empty. The row is stored with it because takeBackOpenedRow needs both.
    m_openedSharing = sharing.get();
    m_openedRow = row;
    present(std::move(sharing));
}

void HistoryViewController::closeTapped()
{
    m_analyticsManager.send(QStringLiteral("historyClose_button"));
    dismiss();
}

// Leaves the screen just as the close button does; only the analytics event tells the two apart.
void HistoryViewController::placeholderButtonTapped()
{
    m_analyticsManager.send(QStringLiteral("historyPlaceholder_button"));
    dismiss();
}
