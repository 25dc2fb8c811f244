/*
 * Runs the celebrity search screen, whose grid reads a single list, `m_searchedCelebrities`.
 * `loadView` builds the widgets; `viewDidLoad` then connects them, reads the catalogue and shows
 * the popular state. Each change of the search text swaps the list for the matches, or for the
 * popular state when the text is empty, and then reloads the grid. A tap travels from the cell
 * through its current index to `didSelectItem`, which hands the picture and texts to the
 * completion and dismisses the screen.
 */
#include "Scenes/BrowseCelebrities/BrowseCelebritiesViewController.h"

#include "Extensions/UIKit/AppImage.h"
#include "Managers/AnalyticsManager.h"
#include "Managers/Celebrities/CelebritiesManager.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/StringEquality.h"
#include "Platform/PlatformSet.h"
#include "Scenes/BrowseCelebrities/BrowseCelebritiesCollectionViewCell.h"
#include "Services/RemoteConfigService.h"
#include "UIComponents/Style/AppFont.h"
#include "UIComponents/Style/AppStyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The search bar's own clear button, as wide and high as a tap needs, at its trailing end while it holds text.
void addClearButton(QLineEdit& searchBar)
{
    auto* clear = new QToolButton(&searchBar);
    clear->setObjectName(QStringLiteral("clearSearchButton"));
    clear->setFixedSize(AppStyle::minimumTapSide, AppStyle::minimumTapSide);
    clear->setCursor(Qt::ArrowCursor);
    clear->setIcon(AppStyle::templateIcon(AppImages::uiImage(AppImage::xmark).image.bitmap(), AppStyle::faintText()));
    clear->setIconSize(QSize(14, 14));
    // Hidden by hand at the start, because `textChanged` does not fire until the text first
    // changes.
    clear->hide();
    auto* trailing = new QHBoxLayout(&searchBar);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->addStretch();
    trailing->addWidget(clear);
    // Keeps typed text from running underneath the button.
    searchBar.setTextMargins(0, 0, AppStyle::minimumTapSide, 0);
    // Clearing emits `textChanged`, which hides the button again and also brings the list back to
    // the popular state.
    QObject::connect(clear, &QToolButton::clicked, &searchBar, &QLineEdit::clear);
    QObject::connect(&searchBar, &QLineEdit::textChanged, clear,
                     [clear](const QString& text) { clear->setVisible(!text.isEmpty()); });
}

} // namespace

BrowseCelebritiesViewController::BrowseCelebritiesViewController(QObject* parent)
    : BrowseCelebritiesViewController(AnalyticsManager::shared(), CelebritiesManager::shared(),
                                      RemoteConfigService::shared(), PlatformSet::current().pictureCache, parent)
{
}

// The three managers are kept as references and must outlive the controller. The cache is shared
// with every cell that `makeCell` creates.
BrowseCelebritiesViewController::BrowseCelebritiesViewController(AnalyticsManager& analyticsManager,
                                                                 CelebritiesManager& celebritiesManager,
                                                                 RemoteConfigService& remoteConfigService,
                                                                 std::shared_ptr<PictureCache> pictureCache,
                                                                 QObject* parent)
    : ViewController(parent)
    , m_analyticsManager(analyticsManager)
    , m_celebritiesManager(celebritiesManager)
    , m_remoteConfigService(remoteConfigService)
    , m_pictureCache(std::move(pictureCache))
{
}

BrowseCelebritiesViewController::~BrowseCelebritiesViewController() = default;

std::vector<Celebrity> BrowseCelebritiesViewController::popular(const std::vector<Celebrity>& catalogue,
                                                                const QStringList& names)
{
    std::vector<Celebrity> named;
    // Walks the catalogue, not `names`, so the result has catalogue order, and a name the
    // catalogue lacks adds nothing.
    std::ranges::copy_if(catalogue, std::back_inserter(named), [&names](const Celebrity& celebrity) {
        return StringEquality::contains(names, celebrity.name);
    });
    // With 18 matches the first 3 are erased and the last 15 stay. The check is needed because
    // with fewer than 15 `named.end() - maxHighlightedCelebrities` would point before the
    // beginning.
    if (named.size() > static_cast<std::size_t>(maxHighlightedCelebrities)) {
        named.erase(named.begin(), named.end() - maxHighlightedCelebrities);
    }
    return named;
}

std::vector<Celebrity> BrowseCelebritiesViewController::matching(const std::vector<Celebrity>& catalogue,
                                                                 const QString& query)
{
    // Lowered once for the whole search. The match may sit anywhere in the name: "an" finds both
    // "Anna" and "Diana". An empty query would match everything, but `searchTextDidChange` handles
    // that case before calling here.
    const QString lowered = query.toLower();
    std::vector<Celebrity> found;
    std::ranges::copy_if(catalogue, std::back_inserter(found),
                         [&lowered](const Celebrity& celebrity) { return celebrity.name.toLower().contains(lowered); });
    return found;
}

QSizeF BrowseCelebritiesViewController::itemSize(double screenWidth)
{
    // A third of the width less 9 % of it, about 24.3 %: a width of 400 gives items of about 97.3
    // x 146. Three of them take 73 % of a row and leave 27 % for the gaps.
    const double width = screenWidth / 3 - 0.09 * screenWidth;
    return {width, 1.5 * width};
}

QWidget* BrowseCelebritiesViewController::loadView()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("browseCelebrities"));
    AppStyle::setBackground(*root, AppStyle::navyBackground());
    auto* column = new QVBoxLayout(root);
    auto* header = new QHBoxLayout;
    m_searchBar = new QLineEdit;
    m_searchBar->setObjectName(QStringLiteral("searchBar"));
    m_searchBar->setMinimumHeight(AppStyle::minimumTapSide);
    addClearButton(*m_searchBar);
    auto* close = new QPushButton(QStringLiteral("✕"));
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFlat(true);
    close->setFixedSize(AppStyle::minimumTapSide, AppStyle::minimumTapSide);
    connect(close, &QPushButton::clicked, this, [this] { closeButtonTapped(); });
    header->addWidget(m_searchBar, 1);
    header->addWidget(close);
    column->addLayout(header);
    m_popularLabel = new QLabel(localized(QStringLiteral("browseCelebrities.popular")));
    m_popularLabel->setObjectName(QStringLiteral("popularLabel"));
    m_popularLabel->setFont(AppFont::named(QStringLiteral("SFProDisplay-Bold"), 20));
    column->addWidget(m_popularLabel);
    // The callbacks look at `m_searchedCelebrities` afresh on each call, so after the list changes
    // `reloadData` must follow before the grid asks for items again. Without a list the grid has
    // no items.
    m_collectionView = new CollectionView({
        .numberOfItems = [this] { return m_searchedCelebrities ? static_cast<int>(m_searchedCelebrities->size()) : 0; },
        .makeCell = [this] { return makeCell(); },
        .configureCell =
            [this](QWidget& cell, int item) {
                // The cast holds because `makeCell` creates no other type; a change of cell class
                // there must be followed here, in `visibleCells` and in `didSelectItem`. `at`
                // throws for an index beyond the list.
                static_cast<BrowseCelebritiesCollectionViewCell&>(cell).configure(
                    m_searchedCelebrities->at(static_cast<std::size_t>(item)));
            },
        .prepareForReuse =
            [](QWidget& cell) { static_cast<BrowseCelebritiesCollectionViewCell&>(cell).prepareForReuse(); },
        // The view is the placed window: the browser is presented full screen.
        .itemSize = [root] { return itemSize(root->width()); },
    });
    m_collectionView->setObjectName(QStringLiteral("collectionView"));
    column->addWidget(m_collectionView, 1);
    return root;
}

void BrowseCelebritiesViewController::viewDidLoad()
{
    connect(m_searchBar, &QLineEdit::textChanged, this, [this](const QString& text) { searchTextDidChange(text); });
    // The keyboard's search button only ends editing; the list follows every keystroke.
    connect(m_searchBar, &QLineEdit::returnPressed, m_searchBar, [this] { m_searchBar->clearFocus(); });
    // Only the user's scroll (wheel, touchpad, the bar itself) ends editing: a narrower result that resets
    // the scroll range keeps the keyboard in the search field.
    connect(m_collectionView->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { endEditing(); });
    m_searchBar->setPlaceholderText(localized(QStringLiteral("browseCelebrities.search.placeholder")));
    // The order matters: `popular` picks from the catalogue just read, and `showPopularState` then
    // chooses between the two lists. Both are read once, here, so later changes in the managers do
    // not reach an open screen.
    m_celebrities = m_celebritiesManager.celebrities();
    m_highlightedCelebrities = popular(*m_celebrities, m_remoteConfigService.highlightedCelebrities());
    showPopularState();
}

void BrowseCelebritiesViewController::viewWillAppear()
{
    m_analyticsManager.send(QStringLiteral("celebrities_screen"));
}

void BrowseCelebritiesViewController::viewDidAppear()
{
    m_searchBar->setFocus(Qt::OtherFocusReason);
}

void BrowseCelebritiesViewController::endEditing()
{
    // Focus held outside this screen's view is left alone, and there may be no focused widget at
    // all.
    if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && view()->isAncestorOf(focused)) {
        focused->clearFocus();
    }
}

void BrowseCelebritiesViewController::showPopularState()
{
    // Covers both a list not yet made and an empty one. If the remote names match nobody in the
    // catalogue, the whole catalogue is shown without the heading.
    const bool hasPopular = m_highlightedCelebrities && !m_highlightedCelebrities->empty();
    // Set before `reloadData`, which makes the grid read it.
    m_searchedCelebrities = hasPopular ? m_highlightedCelebrities : m_celebrities;
    setPopularLabelVisible(hasPopular);
    reloadData();
}

void BrowseCelebritiesViewController::setPopularLabelVisible(bool visible)
{
    m_popularLabel->setVisible(visible);
    // Kept in step with the label's visibility, so `popularLabelHeight` reports 42 while the
    // heading shows and 0 while it does not.
    m_popularLabelHeight = visible ? popularLabelShownHeight : 0;
    m_popularLabel->setFixedHeight(m_popularLabelHeight);
}

// Connected to the field's `textChanged`, so it runs for typing, for the clear button and for text
// set by code alike.
void BrowseCelebritiesViewController::searchTextDidChange(const QString& text)
{
    if (text.isEmpty()) {
        showPopularState();
        return;
    }
    setPopularLabelVisible(false);
    // Searches the whole catalogue each time, not the last result, so deleting a letter widens the
    // list again. The heading is already hidden, as matches need not be popular ones.
    m_searchedCelebrities = m_celebrities ? std::optional(matching(*m_celebrities, text)) : std::nullopt;
    reloadData();
}

void BrowseCelebritiesViewController::reloadData()
{
    m_collectionView->reloadData();
}

BrowseCelebritiesCollectionViewCell* BrowseCelebritiesViewController::makeCell()
{
    // Created without a celebrity; the grid's `configureCell` callback gives it one, and does so
    // again on reuse.
    auto* cell = new BrowseCelebritiesCollectionViewCell(m_pictureCache);
    cell->setObjectName(QString::fromLatin1(cellReuseIdentifier));
    // A reused cell shows another item: the tap asks which one it shows now.
    connect(cell, &BrowseCelebritiesCollectionViewCell::tapped, this,
            [this, cell] { didSelectItem(m_collectionView->itemForCell(cell)); });
    return cell;
}

std::vector<BrowseCelebritiesCollectionViewCell*> BrowseCelebritiesViewController::visibleCells() const
{
    std::vector<BrowseCelebritiesCollectionViewCell*> cells;
    // The grid knows its cells as plain widgets; they are cast back to the type `makeCell` gave
    // them.
    for (QWidget* cell : m_collectionView->visibleCells()) {
        cells.push_back(static_cast<BrowseCelebritiesCollectionViewCell*>(cell));
    }
    return cells;
}

void BrowseCelebritiesViewController::didSelectItem(int index)
{
    // May be null, and then the picture data and name below stay empty. The check that follows
    // tests those two first, so `cell` is not dereferenced when it is null.
    auto* cell = static_cast<BrowseCelebritiesCollectionViewCell*>(m_collectionView->cellForItem(index));
    // Encodes the bitmap on show, already scaled for the cell, not the cache's full picture. The
    // placeholder is an image as well and gets encoded too, which is why data alone does not prove
    // that a picture has loaded.
    const QByteArray pictureData =
        cell && !cell->shownImage().isNull() ? cell->shownImage().jpegData(1.0) : QByteArray();
    const QString name = cell ? cell->celebrityName()->fullText() : QString();
    // A picture that has not come yet cannot be chosen.
    if (pictureData.isEmpty() || name.isEmpty() || cell->showsPlaceholder()) {
        // The screen stays open, so the user can tap again once the picture is there.
        m_analyticsManager.send(QStringLiteral("celebritiesPlaceholder_button"));
        return;
    }
    // `items_count` is the size of the whole catalogue, while `index` counts from zero in the list
    // on show. Tapping the third of 4 matches in a catalogue of 200 sends 200 and 2, with
    // `from_popular` false because a search hides the heading.
    m_analyticsManager.send(QStringLiteral("celebritiesItem_button"),
                            nlohmann::json{{"items_count", m_celebrities ? m_celebrities->size() : 0},
                                           {"index", index},
                                           {"from_popular", m_popularLabel->isVisible()}});
    // Calling an empty `std::function` would throw, so the completion is optional; the screen
    // closes either way.
    if (celebrityChosenCompletion) {
        const auto& celebrity = cell->celebrity();
        // Runs before `dismiss`, while the cell whose celebrity is passed on is still in place.
        celebrityChosenCompletion(pictureData, name, celebrity ? celebrity->imgDescription : std::nullopt,
                                  celebrity ? celebrity->license : std::nullopt);
    }
    dismiss();
}

// The completion is not called here, so the presenter learns of a choice only when there was one.
void BrowseCelebritiesViewController::closeButtonTapped()
{
    m_analyticsManager.send(QStringLiteral("celebritiesClose_button"));
    dismiss();
}
