/*
 * Builds the choose-parents screen and connects its two carousels, their buttons and the menu to
 * the model. The model's rebuilt options are copied into one cell object per item, and the
 * carousels paint from those cells. Whichever item is centred decides the highlight, the visible
 * buttons, the licence button and what the create step hands over. Item sizes follow the
 * carousel's height and are applied after a short delay, so the first highlight may have to wait
 * for that layout. Methods tell the sections apart by comparing a carousel with the top one and
 * treat the rest as bottom. Picked photos and chosen celebrities go back to the model, whose
 * signal refreshes both carousels.
 */
#include "Scenes/ChooseParents/ChooseParentsViewController.h"

#include "App/StoryboardFactory.h"
#include "Extensions/UIDevice/UIDeviceModelName.h"
#include "Extensions/UIKit/UIColor.h"
#include "Extensions/UIViewControllerActions.h"
#include "Extensions/UIViewControllerLoading.h"
#include "Extensions/UIViewControllerPopup.h"
#include "Managers/AdjustManager.h"
#include "Managers/AnalyticsManager.h"
#include "Managers/AppLovinAdManager.h"
#include "Managers/Baby/BabyGenerationManager.h"
#include "Managers/Celebrities/CelebritiesManager.h"
#include "Managers/FilesManager.h"
#include "Managers/LoggerManager.h"
#include "Managers/ParentsManager.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/PlatformSet.h"
#include "Scenes/BrowseCelebrities/BrowseCelebritiesViewController.h"
#include "Scenes/GeneratingBaby/GeneratingBabyViewController.h"
#include "Scenes/History/HistoryViewController.h"
#include "Scenes/MediaPicker/DesktopImagePickerSource.h"
#include "Services/RemoteConfigService.h"
#include "Services/StoreLinks.h"
#include "UIComponents/Buttons/QvButton.h"
#include "UIComponents/Carousel/CarouselView.h"
#include "UIComponents/Designable/QvDesignableView.h"
#include "UIComponents/Framework/AlertController.h"
#include "UIComponents/Framework/LightBarNavigationController.h"
#include "UIComponents/Framework/NavigationController.h"
#include "UIComponents/Notification/NotificationManager.h"
#include "UIComponents/Style/AppFont.h"
#include "UIComponents/Style/AppStyle.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Applied once for an item's height and twice for its width, see itemSizeFor.
constexpr double itemHeightShare = 0.94;
// Scale and alpha of the items beside the centred one; layOutCarousel writes both into the flow
// layout together with the spacing.
constexpr double sideItemScale = 0.8;
constexpr double sideItemAlpha = 0.5;
constexpr double itemSpacing = 20;
constexpr double bannerVisibleSeconds = 2;
const auto productName = QStringLiteral("Corvel");

QString sectionText(SelectedParent::ParentSection section)
{
    return rawValue(section);
}

// Runs its action each time the watched widget changes size.
class ResizeWatcher final : public QObject {
public:
    // The watcher is a child of the watched widget, so it is deleted along with it and needs no
    // owner of its own.
    ResizeWatcher(QWidget* watched, std::function<void()> resized)
        : QObject(watched)
        , m_resized(std::move(resized))
    {
        watched->installEventFilter(this);
    }

private:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Qt sends the resize event after the widget has taken its new geometry, so the action
        // already reads the new size.
        if (event->type() == QEvent::Resize) {
            m_resized();
        }
        // Returning false passes the event on; returning true would keep the widget from handling
        // its own resize.
        return false;
    }

    std::function<void()> m_resized;
};

// The button is made without a parent; it gets one when it is added to a layout that is installed
// on a widget.
QPushButton* makeButton(const QString& objectName, const QString& title)
{
    auto* button = new QPushButton(title);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(AppStyle::minimumTapSide);
    return button;
}

} // namespace

// Delegates to the other constructor with the app's shared services. Tests or other callers can
// pass their own set there instead.
ChooseParentsViewController::ChooseParentsViewController(QObject* parent)
    : ChooseParentsViewController(
          Dependencies{
              .parentsManager = ParentsManager::shared(),
              .celebritiesManager = CelebritiesManager::shared(),
              .babyGenerationManager = BabyGenerationManager::shared(),
              .analyticsManager = AnalyticsManager::shared(),
              .adjustManager = AdjustManager::shared(),
              .remoteConfigService = RemoteConfigService::shared(),
              .filesManager = FilesManager::shared(),
              .logger = LoggerManager::shared(),
              .mediaPermissionsManager = MediaPermissionsManager::shared(),
              .appLovinAdManager = AppLovinAdManager::shared(),
              .pickerSource = DesktopImagePickerSource::shared(),
              .httpClient = PlatformSet::current().httpClient,
              .functionsService = FunctionsService(),
              .faceVerificationManager = FaceVerificationManager(),
              .authentication = PlatformSet::current().authentication,
          },
          parent)
{
}

// The base class is initialised first and reads the parameter before it is moved into
// m_dependencies. The model is then built from the member, so m_dependencies has to be declared
// before m_model.
ChooseParentsViewController::ChooseParentsViewController(Dependencies dependencies, QObject* parent)
    : MediaPickerController(dependencies.analyticsManager, dependencies.mediaPermissionsManager,
                            dependencies.pickerSource, parent)
    , m_dependencies(std::move(dependencies))
    , m_model({
          .parentsManager = m_dependencies.parentsManager,
          .celebritiesManager = m_dependencies.celebritiesManager,
          .babyGenerationManager = m_dependencies.babyGenerationManager,
          .analyticsManager = m_dependencies.analyticsManager,
          .remoteConfigService = m_dependencies.remoteConfigService,
          .filesManager = m_dependencies.filesManager,
          .logger = m_dependencies.logger,
          .httpClient = m_dependencies.httpClient,
          .functionsService = m_dependencies.functionsService,
          .faceVerificationManager = m_dependencies.faceVerificationManager,
      })
{
    // Rebuilt options reach both carousels on the next turn of the main queue.
    connect(&m_model, &ChooseParentsModel::optionsChanged, this, [this] {
        // The controller can be gone by the time the queued block runs, hence the QPointer and the
        // test.
        Dispatch::onMain([self = QPointer(this)] {
            if (self) {
                self->reloadCarousel(self->m_topCollectionView);
                self->reloadCarousel(self->m_bottomCollectionView);
            }
        });
    });
    // Reports failed stores of photos and celebrities the user accepted; it runs directly, without
    // waiting for the queued carousel refresh.
    connect(&m_model, &ChooseParentsModel::parentNotStored, this, [this] {
        UIViewController::presentPopup(*this, QvPopupViewModel::error(localized(ParentsManager::notSavedKey)));
    });
}

ChooseParentsViewController::~ChooseParentsViewController() = default;

// Creates the widgets and keeps pointers to the ones that later methods need. The carousels stay
// empty here: their cells come with the first reloadCarousel.
QWidget* ChooseParentsViewController::loadView()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("chooseParents"));
    AppStyle::setBackground(*root, AppStyle::navyBackground());
    auto* column = new QVBoxLayout(root);

    auto* header = new QHBoxLayout;
    auto* logo = new QToolButton;
    logo->setObjectName(QStringLiteral("logoTitleImageView"));
    logo->setText(productName);
    logo->setAutoRaise(true);
    logo->setFont(AppFont::named(QStringLiteral("SFProDisplay-Bold"), 22));
    logo->setMinimumHeight(AppStyle::minimumTapSide);
    connect(logo, &QToolButton::clicked, this, [this] { showMenu(); });
    m_logoTitleImageView = logo;
    auto* picture = makeButton(QStringLiteral("pictureButton"), localized(QStringLiteral("chooseParents.picture")));
    connect(picture, &QPushButton::clicked, this, [this] { pictureTapped(); });
    auto* history = makeButton(QStringLiteral("historyButton"), localized(QStringLiteral("chooseParents.history")));
    connect(history, &QPushButton::clicked, this, [this] { historyTapped(); });
    // The badge is a child of the history button and sits in no layout, so its geometry is set by
    // hand. A radius of 5 on a 10 by 10 square makes it a circle. It stays hidden until
    // viewWillAppear decides.
    auto* badge = new QvDesignableView(history);
    badge->setObjectName(QStringLiteral("historyBadgeView"));
    badge->setBackgroundColor(UIColor::pink());
    badge->setCornerRadius(5);
    badge->setGeometry(0, 0, 10, 10);
    badge->hide();
    m_historyBadgeView = badge;
    header->addWidget(picture);
    header->addStretch();
    header->addWidget(logo);
    header->addStretch();
    header->addWidget(history);
    column->addLayout(header);

    // One carousel with its info button and its row of buttons: search, shuffle (celebrity) and add (photo).
    const auto addSection = [this, column](Section section) {
        // The prefix makes the object names of the two sections distinct, for example
        // topSearchButton and bottomSearchButton.
        const QString prefix = section == Section::top ? QStringLiteral("top") : QStringLiteral("bottom");
        auto* carousel = new CarouselView;
        carousel->setObjectName(prefix + QStringLiteral("CollectionView"));
        carousel->setMinimumHeight(160);
        carousel->layout().scrollDirection = ScrollDirection::horizontal;
        // Item sizes depend on the carousel's height, so a resize has to lead to a new item
        // layout.
        new ResizeWatcher(carousel, [this, carousel] { layOutCarousel(carousel); });
        // A child of the carousel outside its layout: placeInfoButton moves it over the disc that
        // the centred cell draws.
        auto* info = new QPushButton(QStringLiteral("i"), carousel);
        info->setObjectName(prefix + QStringLiteral("InfoButton"));
        // The drawn disc is smaller; the button around it takes a finger's tap.
        info->setFixedSize(AppStyle::minimumTapSide, AppStyle::minimumTapSide);
        info->setFlat(true);
        info->hide();
        connect(info, &QPushButton::clicked, this, [this, section] {
            section == Section::top ? didTouchLicenseTopButton() : didTouchLicenseBottomButton();
        });
        auto* stack = new QWidget;
        stack->setObjectName(prefix + QStringLiteral("ButtonsStack"));
        auto* row = new QHBoxLayout(stack);
        auto* search =
            makeButton(prefix + QStringLiteral("SearchButton"), localized(QStringLiteral("chooseParents.search")));
        auto* shuffle =
            makeButton(prefix + QStringLiteral("ShuffleButton"), localized(QStringLiteral("chooseParents.shuffle")));
        auto* add = makeButton(prefix + QStringLiteral("AddButton"), localized(QStringLiteral("chooseParents.add")));
        connect(search, &QPushButton::clicked, this, [this, search] { searchButtonTapped(search); });
        connect(shuffle, &QPushButton::clicked, this, [this, shuffle] { shuffleTapped(shuffle); });
        connect(add, &QPushButton::clicked, this, [this, add] { addPhotoTapped(add); });
        // The order search, shuffle, add is relied on by updateHighlightAndActions, which finds
        // the buttons by position. A button added or moved here needs the same change in its
        // `visible` array.
        for (QPushButton* button : {search, shuffle, add}) {
            row->addWidget(button);
        }
        // Each carousel starts on its photo option.
        search->hide();
        shuffle->hide();
        column->addWidget(carousel, 1);
        column->addWidget(stack);
        // The painter keeps a reference to the member vector, not to its contents, so it follows
        // later growth and shrinking. The range test covers an index for which there is no cell.
        auto& cells = section == Section::top ? m_topCells : m_bottomCells;
        carousel->setItemPainter([&cells](QPainter& painter, int index, const QRectF& rect) {
            if (index >= 0 && index < static_cast<int>(cells.size())) {
                cells[index]->paint(painter, rect);
            }
        });
        // A tap and the end of a scroll arrive separately: the tap may start a scroll, and the
        // scroll's end moves the highlight.
        connect(carousel, &CarouselView::itemSelected, this,
                [this, carousel](int index) { collectionViewDidSelectItem(carousel, index); });
        connect(carousel, &CarouselView::didEndScrolling, this, [this, carousel] { stoppedScrolling(carousel); });
        // Later methods recognise the section by these pointers, so they must be set before any of
        // those methods gets a carousel.
        if (section == Section::top) {
            m_topCollectionView = carousel;
            m_topButtonsStack = stack;
            m_topInfoButton = info;
        } else {
            m_bottomCollectionView = carousel;
            m_bottomButtonsStack = stack;
            m_bottomInfoButton = info;
        }
    };
    addSection(Section::top);
    addSection(Section::bottom);

    auto* create = new QvButton;
    create->setObjectName(QStringLiteral("createButton"));
    create->setTitle(localized(QStringLiteral("chooseParents.create")));
    connect(create, &QvButton::clicked, this, [this] { createBabyTapped(); });
    m_createButton = create;
    column->addWidget(create);
    return root;
}

// Queues the first fill of the carousels and then rebuilds the options. The rebuild sets the
// options before it returns, so the queued block already finds them. The rebuild's own signal
// queues a further refresh behind that block.
void ChooseParentsViewController::viewDidLoad()
{
    // The carousels take their items before the first highlight pass, as a collection view loads its data
    // when it is first laid out.
    Dispatch::onMain([self = QPointer(this)] {
        if (!self) {
            return;
        }
        self->reloadCarousel(self->m_topCollectionView);
        self->reloadCarousel(self->m_bottomCollectionView);
        // A carousel that has no size yet is remembered here, and layOutCarousel makes up for the
        // highlight later.
        self->firstHighlightPass(self->m_topCollectionView);
        self->firstHighlightPass(self->m_bottomCollectionView);
    });
    reloadParentOptions();
}

void ChooseParentsViewController::viewWillAppear()
{
    m_dependencies.analyticsManager.send(QStringLiteral("chooseParents_screen"));
    // Asked again at each appearance, so the badge follows changes made while another screen was
    // in front.
    m_historyBadgeView->setVisible(m_dependencies.babyGenerationManager.shouldShowHistoryBadge());
}

void ChooseParentsViewController::viewDidAppear()
{
    // This method runs again when the screen returns from another one. The flag keeps the opening
    // scroll from moving a choice the user has made since.
    if (!m_isSetupScrollToItem) {
        m_isSetupScrollToItem = true;
        // The bottom parent starts on its celebrity, the top one on its photo.
        Dispatch::onMainAfter(std::chrono::milliseconds(firstScrollDelayMs), [self = QPointer(this)] {
            // The delay leaves time for the screen to be closed, so both the controller and the
            // carousel are tested.
            if (self && self->m_bottomCollectionView) {
                self->m_bottomCollectionView->scrollToItem(1, true);
            }
        });
    }
    AppLovinAdManager& ads = m_dependencies.appLovinAdManager;
    // Unlike the scroll, this check is repeated at each appearance; the ad manager's two answers
    // decide.
    if (ads.shouldShowInterstitial() && !ads.appLaunchedAdSeen()) {
        ads.showInterstitial();
    }
}

const std::vector<std::unique_ptr<ChooseParentCollectionViewCell>>&
ChooseParentsViewController::cells(CarouselView* collectionView) const
{
    // A null pointer also ends up with the bottom cells unless the top carousel is null as well,
    // so callers test the carousel first.
    return collectionView == m_topCollectionView ? m_topCells : m_bottomCells;
}

std::optional<SelectedParent> ChooseParentsViewController::lastStoredParent(bool photo, Section section) const
{
    return m_model.lastStoredParent(photo, section);
}

void ChooseParentsViewController::reloadParentOptions()
{
    m_model.reloadParentOptions();
}

// Brings the cells in line with the model's options. Existing cells are reused and only the
// difference is created or destroyed: from no cells to two options creates two, a later rebuild
// with two options keeps both.
void ChooseParentsViewController::reloadCarousel(CarouselView* collectionView)
{
    if (!collectionView) {
        return;
    }
    const bool top = collectionView == m_topCollectionView;
    const auto& options = top ? m_model.options().top : m_model.options().bottom;
    auto& cells = top ? m_topCells : m_bottomCells;
    while (cells.size() < options.size()) {
        auto cell = std::make_unique<ChooseParentCollectionViewCell>();
        // The carousel is the connection's context, so the redraw request is dropped once the
        // carousel is deleted. The connection is made when a cell is created; making it in the
        // loop below would add another one at each reload.
        connect(cell.get(), &ChooseParentCollectionViewCell::changed, collectionView,
                [collectionView] { collectionView->update(); });
        cells.push_back(std::move(cell));
    }
    // After the loop above there are at least as many cells as options, so this can only drop
    // surplus ones.
    cells.resize(options.size());
    for (std::size_t index = 0; index < options.size(); ++index) {
        // The cell may still show the option it had before the rebuild, so it is reset before it
        // takes the new one.
        cells[index]->prepareForReuse();
        cells[index]->configure(options[index], m_shownPictures, shownPixels(collectionView));
    }
    // The count is set after the cells are ready, so that a paint for a new index finds its cell.
    collectionView->setNumberOfItems(static_cast<int>(options.size()));
    // The centred index may be unchanged while its option is now another one, with or without a
    // licence.
    placeInfoButton(collectionView);
}

// Returns null when there is no carousel, no centred item or no cell for that index, as before the
// first reload. The pointer belongs to the cell vector and must not be kept across a reload that
// can shrink it.
ChooseParentCollectionViewCell* ChooseParentsViewController::centeredCell(CarouselView* collectionView) const
{
    if (!collectionView) {
        return nullptr;
    }
    const auto& carouselCells = cells(collectionView);
    const int index = collectionView->centeredItem();
    return index >= 0 && index < static_cast<int>(carouselCells.size()) ? carouselCells[index].get() : nullptr;
}

// Moves the highlight to the centred cell and shows the buttons that fit its option. Without a
// centred cell nothing changes, so the old highlight and buttons stay.
void ChooseParentsViewController::updateHighlightAndActions(CarouselView* collectionView)
{
    ChooseParentCollectionViewCell* centered = centeredCell(collectionView);
    if (!centered) {
        Log::error(QStringLiteral("Cannot get the centered cell to highlight and update the actions"));
        return;
    }
    for (const auto& cell : cells(collectionView)) {
        // A centred cell whose highlight is already showing is left out, because clearing would
        // hide it at once. If its highlight is hidden, it is cleared like the others and then
        // highlighted afresh.
        if (centered->isHighlightHidden() || cell.get() != centered) {
            cell->clearHighlight();
        }
    }
    centered->setHighlighted(true);
    placeInfoButton(collectionView);
    if (!centered->option()) {
        return;
    }
    const bool celebrity = centered->option()->type == ParentOptionsUI::ParentType::celebrity;
    // Matches the button order search, shuffle, add. A celebrity gives shown, shown, hidden; a
    // photo gives hidden, hidden, shown.
    const std::array visible{celebrity, celebrity, !celebrity};
    QWidget* stack = collectionView == m_topCollectionView ? m_topButtonsStack : m_bottomButtonsStack;
    // Direct children come in the order in which loadView added them to the row. The loop's second
    // bound keeps a shorter row from being read past its end.
    const auto buttons = stack->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
    for (std::size_t index = 0; index < visible.size() && index < static_cast<std::size_t>(buttons.size()); ++index) {
        buttons[static_cast<qsizetype>(index)]->setVisible(visible[index]);
    }
}

void ChooseParentsViewController::stoppedScrolling(CarouselView* collectionView)
{
    CarouselView* carousel = collectionView == m_topCollectionView ? m_topCollectionView : m_bottomCollectionView;
    if (!carousel) {
        Log::error(QStringLiteral("Cannot update the UI for the collectionView"));
        return;
    }
    // Without a centred item there is nothing to highlight, and calling on would just log an
    // error. The haptic tick below is given either way.
    if (carousel->centeredItem() >= 0) {
        updateHighlightAndActions(carousel);
    }
    m_hapticFeedbackManager.generate(HapticFeedback::selectionChanged);
}

void ChooseParentsViewController::placeInfoButton(CarouselView* collectionView)
{
    QPushButton* info = collectionView == m_topCollectionView ? m_topInfoButton : m_bottomInfoButton;
    ChooseParentCollectionViewCell* centered = centeredCell(collectionView);
    if (!info) {
        return;
    }
    // Also covers the time before the first reload, when there is no centred cell.
    if (!centered || !centered->isInfoButtonVisible()) {
        info->hide();
        return;
    }
    // The centred item is drawn at full size in the middle of the carousel.
    const QSizeF itemSize = collectionView->layout().itemSize;
    // Rebuilds the centred item's rectangle from the layout's numbers. For a carousel of 400 by
    // 200 the item is 176.72 by 188, so its corner lies at 111.64 and 6.
    const QRectF item(QPointF(collectionView->width() / 2.0 - itemSize.width() / 2,
                              collectionView->height() / 2.0 - itemSize.height() / 2),
                      itemSize);
    // The button keeps its fixed size and is centred on the drawn disc, so the tap area reaches
    // beyond the disc evenly on all sides.
    QRect tapArea(QPoint(), info->size());
    tapArea.moveCenter(ChooseParentCollectionViewCell::infoButtonRect(item).center().toPoint());
    info->setGeometry(tapArea);
    info->show();
    // Puts the button above the carousel's other child widgets, which could otherwise take its
    // clicks.
    info->raise();
}

void ChooseParentsViewController::firstHighlightPass(CarouselView* collectionView)
{
    if (!collectionView) {
        return;
    }
    // Before the carousel has its size and item layout no item lies in its middle: the pass waits for
    // the layout.
    if (collectionView->height() > 0 && collectionView->layout().itemSize == itemSizeFor(collectionView)) {
        updateHighlightAndActions(collectionView);
    } else {
        // The set holds carousels whose first pass is outstanding; layOutCarousel takes them out
        // again.
        m_firstHighlightAwaitsLayout.insert(collectionView);
    }
}

QSize ChooseParentsViewController::shownPixels(const CarouselView* collectionView)
{
    // Before its first layout a carousel has no height: the pictures are decoded for the window's width,
    // which the items never pass.
    const QSizeF points = collectionView->height() > 0
                              ? itemSizeFor(collectionView)
                              : QSizeF(collectionView->window()->width(), collectionView->window()->width());
    // Points become device pixels, so the pictures stay sharp on dense screens. At a height of 200
    // and a ratio of 2, 176.72 by 188 points become 353 by 376 pixels after rounding.
    return (points * collectionView->devicePixelRatioF()).toSize();
}

QSizeF ChooseParentsViewController::itemSizeFor(const CarouselView* collectionView)
{
    const double height = collectionView->height();
    // The width is the share of the item's height, not of the carousel's width. A height of 500
    // gives items 441.8 wide and 470 high.
    return {itemHeightShare * itemHeightShare * height, itemHeightShare * height};
}

// Runs at each resize of a carousel and replaces its item layout after layoutReplacementDelayMs.
// The new size and the scroll offset are read now and carried into the delayed block.
void ChooseParentsViewController::layOutCarousel(CarouselView* collectionView)
{
    const QSizeF itemSize = itemSizeFor(collectionView);
    // The layout already has this size, so the relayout and the decoding of the pictures are
    // spared.
    if (collectionView->layout().itemSize == itemSize) {
        return;
    }
    // Read before the layout changes and set again afterwards, so that the relayout does not lose
    // the scroll position.
    const QPointF offset = collectionView->contentOffset();
    Dispatch::onMainAfter(std::chrono::milliseconds(layoutReplacementDelayMs),
                          [this, carousel = QPointer(collectionView), itemSize, offset] {
                              // The carousel may have been deleted during the delay.
                              if (!carousel) {
                                  return;
                              }
                              UPCarouselFlowLayout& layout = carousel->layout();
                              layout.itemSize = itemSize;
                              layout.sideItemScale = sideItemScale;
                              layout.sideItemAlpha = sideItemAlpha;
                              layout.spacingMode = UPCarouselFlowLayoutSpacingMode::fixed(itemSpacing);
                              layout.scrollDirection = ScrollDirection::horizontal;
                              layout.updateLayout();
                              // Larger items take their pictures decoded again for their new size.
                              for (const auto& cell : cells(carousel)) {
                                  // A cell that has not been configured has no option to show
                                  // again.
                                  if (cell->option()) {
                                      cell->configure(*cell->option(), m_shownPictures, shownPixels(carousel));
                                  }
                              }
                              carousel->setContentOffset(offset);
                              placeInfoButton(carousel);
                              // The height is tested first: a carousel still without height stays
                              // in the set for a later layout. Removing reports whether the
                              // carousel was waiting, so the outstanding pass runs once and later
                              // resizes skip it.
                              if (carousel->height() > 0 && m_firstHighlightAwaitsLayout.remove(carousel.data())) {
                                  updateHighlightAndActions(carousel);
                              }
                          });
}

// A tap on a side item just brings it to the middle; a tap on the centred item opens the way to
// replace it.
void ChooseParentsViewController::collectionViewDidSelectItem(CarouselView* collectionView, int index)
{
    const int centered = collectionView->centeredItem();
    if (index != centered) {
        collectionView->scrollToItem(index, true);
        return;
    }
    const auto& carouselCells = cells(collectionView);
    if (index < 0 || index >= static_cast<int>(carouselCells.size()) || !carouselCells[index]->option()) {
        return;
    }
    // A copy, so it stays valid even if the cells are rebuilt while the next screen is being
    // presented.
    const ParentOptionsUI::ParentOption option = *carouselCells[index]->option();
    const Section section = collectionView == m_topCollectionView ? Section::top : Section::bottom;
    m_dependencies.analyticsManager.send(QStringLiteral("chooseParentsItem_button"),
                                         nlohmann::json{{"type", rawValue(option.type).toStdString()},
                                                        {"index", index},
                                                        {"section", sectionText(section).toStdString()}});
    // The section travels as the picker's identifier and is read back in
    // imagePickerControllerDidFinishPicking.
    if (option.type == ParentOptionsUI::ParentType::photo) {
        presentMediaSourceSheet(
            QString::fromLatin1(section == Section::top ? topSectionIdentifier : bottomSectionIdentifier),
            PresentationStyle::fullScreen);
    } else {
        presentCelebrityBrowser(section);
    }
}

void ChooseParentsViewController::didTouchLicenseTopButton()
{
    showLicense(m_topCollectionView);
}

void ChooseParentsViewController::didTouchLicenseBottomButton()
{
    showLicense(m_bottomCollectionView);
}

void ChooseParentsViewController::showLicense(CarouselView* collectionView)
{
    ChooseParentCollectionViewCell* cell = centeredCell(collectionView);
    // Stays empty when there is no cell, no option or no licence; the alert is shown all the same.
    std::optional<QString> license;
    if (cell && cell->option()) {
        license = cell->option()->license;
    }
    auto alert = std::make_unique<AlertController>(license, std::nullopt, AlertController::Style::alert);
    alert->addAction({localized(QStringLiteral("common.ok")), AlertController::ActionStyle::cancel, {}});
    AlertController::show(*this, std::move(alert));
}

// MARK: - Actions

ChooseParentsViewController::Section ChooseParentsViewController::sectionOf(QWidget* sender) const
{
    // The section is derived from the row that holds the button, so the button must stay a direct
    // child of its stack. A null sender, or one from elsewhere, counts as bottom.
    return sender && m_topButtonsStack && sender->parentWidget() == m_topButtonsStack ? Section::top : Section::bottom;
}

void ChooseParentsViewController::historyTapped()
{
    // Read before the history opens, so the event tells whether the badge was due at the moment of
    // the tap.
    const bool hasBadge = m_dependencies.babyGenerationManager.shouldShowHistoryBadge();
    m_dependencies.analyticsManager.send(QStringLiteral("chooseParentsHistory_button"),
                                         nlohmann::json{{"has_badge", hasBadge}});
    m_dependencies.adjustManager.track(AdjustEvent::historyButton);
    present(StoryboardFactory::history(), PresentationStyle::fullScreen);
}

void ChooseParentsViewController::searchButtonTapped(QWidget* sender)
{
    const Section section = sectionOf(sender);
    m_dependencies.analyticsManager.send(QStringLiteral("chooseParentsSearch_button"),
                                         nlohmann::json{{"section", sectionText(section).toStdString()}});
    m_dependencies.adjustManager.track(AdjustEvent::searchCelebrityButton);
    presentCelebrityBrowser(section);
}

void ChooseParentsViewController::pictureTapped()
{
    m_dependencies.analyticsManager.send(QStringLiteral("chooseParentsPicture_button"));
    m_dependencies.adjustManager.track(AdjustEvent::cameraButton);
    // This button belongs to neither carousel; its photo goes to the top section.
    presentMediaSourceSheet(QString::fromLatin1(topSectionIdentifier), PresentationStyle::fullScreen);
}

void ChooseParentsViewController::addPhotoTapped(QWidget* sender)
{
    const Section section = sectionOf(sender);
    m_dependencies.analyticsManager.send(QStringLiteral("chooseParentsAdd_button"),
                                         nlohmann::json{{"section", sectionText(section).toStdString()}});
    presentMediaSourceSheet(
        QString::fromLatin1(section == Section::top ? topSectionIdentifier : bottomSectionIdentifier),
        PresentationStyle::fullScreen);
}

void ChooseParentsViewController::shuffleTapped(QWidget* sender)
{
    const Section section = sectionOf(sender);
    m_dependencies.analyticsManager.send(QStringLiteral("chooseParentsShuffle_button"),
                                         nlohmann::json{{"section", sectionText(section).toStdString()}});
    m_dependencies.adjustManager.track(AdjustEvent::shuffleCelebrityButton);
    // The section is fixed at the tap and captured, since the download and the face check finish
    // later. The picture comes back already checked and is stored from there.
    m_model.shuffleCelebrity([self = QPointer(this), section](const QByteArray& picture, const Celebrity& celebrity) {
        if (self) {
            self->storeCelebrityParent(picture, celebrity, section);
        }
    });
}

void ChooseParentsViewController::createBabyTapped()
{
    m_dependencies.analyticsManager.send(QStringLiteral("chooseParentsCreateBaby_button"));
    m_dependencies.adjustManager.track(AdjustEvent::makeBabyButton);
    // Describes the centred item of one carousel. No cell gives an empty result; a cell without a
    // picture gives a null image with its option, which parentsToGenerate turns into a refusal.
    const auto shown = [this](CarouselView* collectionView) {
        const ChooseParentCollectionViewCell* cell = centeredCell(collectionView);
        // The cell shows a copy at its own size: the parent handed over is the whole picture it shows.
        if (!cell || cell->optionImage().isNull() || !cell->option() || !cell->option()->picture) {
            return cell ? ChooseParentsModel::ShownParent{Image(), cell->option()} : ChooseParentsModel::ShownParent{};
        }
        // Decodes the option's stored bytes again instead of taking the cell's image, which was
        // reduced to the size of the item.
        return ChooseParentsModel::ShownParent{Image::decode(*cell->option()->picture), cell->option()};
    };
    std::optional<SelectedParents> parents =
        ChooseParentsModel::parentsToGenerate(shown(m_topCollectionView), shown(m_bottomCollectionView));
    // Reached when either side lacks a picture; the user stays on this screen and is told so.
    if (!parents) {
        UIViewController::presentPopup(
            *this, QvPopupViewModel::error(localized(QStringLiteral("chooseParents.error.parentMissing"))));
        return;
    }
    auto generating = StoryboardFactory::generatingBaby();
    // The parents are set before the controller is moved into its navigation controller, since
    // `generating` is null after that.
    generating->parents = std::move(parents);
    auto navigation = std::make_unique<LightBarNavigationController>(std::move(generating));
    navigation->setNavigationBarHidden(true);
    present(std::move(navigation), PresentationStyle::fullScreen);
}

// Shows the menu as an action sheet whose entries share one wrapper for their tracking.
void ChooseParentsViewController::showMenu()
{
    m_dependencies.analyticsManager.send(QStringLiteral("chooseParentsMenu_button"));
    m_dependencies.adjustManager.track(AdjustEvent::menuButton);
    auto sheet = std::make_unique<AlertController>(std::nullopt, std::nullopt, AlertController::Style::actionSheet);
    // The entries run when the user picks one, which is after this method has returned, so they
    // hold a guarded pointer.
    QPointer self(this);
    // Wraps an entry so that it sends its event, then the attribution if there is one, then acts.
    // The event is kept as a bare pointer, so callers must pass text that outlives the sheet, such
    // as the string literals below.
    const auto menuAction = [self](const char* event, std::optional<AdjustEvent> attribution,
                                   std::function<void(ChooseParentsViewController&)> act) {
        return [self, event, attribution, act = std::move(act)] {
            if (!self) {
                return;
            }
            self->m_dependencies.analyticsManager.send(QString::fromLatin1(event));
            if (attribution) {
                self->m_dependencies.adjustManager.track(*attribution);
            }
            if (act) {
                act(*self);
            }
        };
    };
    sheet->addAction({localized(QStringLiteral("chooseParents.share.action.title")),
                      AlertController::ActionStyle::defaultStyle,
                      menuAction("menuShare_button", AdjustEvent::menuShareButton,
                                 [](ChooseParentsViewController& screen) { screen.presentShareSheet(); })});
    sheet->addAction(
        {localized(QStringLiteral("chooseParents.rate.action.title")), AlertController::ActionStyle::defaultStyle,
         menuAction("menuRate_button", AdjustEvent::menuRateButton, [](ChooseParentsViewController& screen) {
             UIViewController::openURL(screen, QUrl(writeReviewURL(), QUrl::StrictMode), true);
         })});
    sheet->addAction({localized(QStringLiteral("chooseParents.contact.action.title")),
                      AlertController::ActionStyle::defaultStyle,
                      menuAction("menuContact_button", AdjustEvent::menuContactButton,
                                 [](ChooseParentsViewController& screen) { screen.sendSupportMail(); })});
    // Cancel is recorded as an event too, but it has no attribution and no action, which the
    // wrapper's two tests allow for.
    sheet->addAction({localized(QStringLiteral("common.cancel")), AlertController::ActionStyle::cancel,
                      menuAction("menuCancel_button", std::nullopt, {})});
    // Counts the sheet being shown; the event at the top of this method counts the tap that asked
    // for it.
    m_dependencies.analyticsManager.send(QStringLiteral("menu_bottomSheet"));
    AlertController::show(*this, std::move(sheet));
}

void ChooseParentsViewController::presentShareSheet()
{
    const QUrl storePage = StoreLinks::storePageURL();
    // Without a usable store address there is nothing to share, so no sheet appears.
    if (!storePage.isValid() || storePage.isEmpty()) {
        return;
    }
    // The desktop's share sheet offers to copy the address.
    auto sheet =
        std::make_unique<AlertController>(storePage.toString(), std::nullopt, AlertController::Style::actionSheet);
    // The address is captured by value because the sheet outlives this call.
    sheet->addAction({localized(QStringLiteral("share.copy")), AlertController::ActionStyle::defaultStyle,
                      [storePage] { QGuiApplication::clipboard()->setText(storePage.toString()); }});
    sheet->addAction({localized(QStringLiteral("common.cancel")), AlertController::ActionStyle::cancel, {}});
    AlertController::show(*this, std::move(sheet));
}

void ChooseParentsViewController::sendSupportMail()
{
    const QString version = Bundle::infoString(QStringLiteral("CFBundleShortVersionString"));
    // The version is part of the mail's text; without it no mail is started.
    if (version.isEmpty()) {
        return;
    }
    const std::optional<AuthUser> user = m_dependencies.authentication->currentUser();
    // The four values are filled in by a single call, so a percent sign with a digit inside one of
    // them is not taken for a further placeholder. A dash stands in when nobody is signed in.
    const QString body = localized(QStringLiteral("mail.body"))
                             .arg(productName, version, UIDevice::modelName(), user ? user->uid : QStringLiteral("-"));
    const QString subject = localized(QStringLiteral("mail.subject")).arg(productName);
    const QStringList recipients{m_dependencies.remoteConfigService.string(QStringLiteral("support_email"))};
    UIViewController::sendMail(*this, recipients, subject, body, true);
}

// MARK: - Parent intake

void ChooseParentsViewController::imagePickerControllerDidFinishPicking(ImagePickerController& picker,
                                                                        const ImagePickerSource::Pick& info)
{
    // The loading view goes up before the picker closes and stays through the face check, so it
    // covers the whole wait.
    UIViewController::showLoading(*this);
    // Identifiers other than the bottom one, including an unset one, mean the top section.
    const Section section =
        picker.accessibilityIdentifier() == QLatin1String(bottomSectionIdentifier) ? Section::bottom : Section::top;
    // The intake starts after the picker has gone, so that a refusal popup is not presented while
    // the picker is still closing. The picture is captured by value, as `info` is a reference that
    // may not last that long.
    picker.dismissItself([self = QPointer(this), picture = info.originalImage, section] {
        if (!self) {
            return;
        }
        self->m_model.takePhoto(picture, section, [self](const std::optional<QString>& refusal) {
            if (!self) {
                return;
            }
            // Runs for accepted and refused photos alike, and before the popup. An accepted photo
            // is stored after this point, so a failed store is reported through parentNotStored
            // instead.
            UIViewController::hideLoading(*self);
            if (refusal) {
                UIViewController::presentPopup(*self, QvPopupViewModel::error(*refusal));
            }
        });
    });
}

void ChooseParentsViewController::fetchCelebrity(Section section, std::function<void()> completion)
{
    m_model.fetchCelebrity(section, std::move(completion));
}

void ChooseParentsViewController::presentCelebrityBrowser(Section section)
{
    auto browser = StoryboardFactory::browseCelebrities();
    // The browser knows nothing of sections, so the section it was opened for is captured here and
    // added to its answer.
    browser->celebrityChosenCompletion = [self = QPointer(this), section](const QByteArray& data, const QString& name,
                                                                          const std::optional<QString>& description,
                                                                          const std::optional<QString>& license) {
        if (self) {
            self->celebrityChosen(data, name, description, license, section);
        }
    };
    present(std::move(browser), PresentationStyle::fullScreen);
}

void ChooseParentsViewController::celebrityChosen(const QByteArray& data, const QString& name,
                                                  const std::optional<QString>& description,
                                                  const std::optional<QString>& license, Section section)
{
    // The banner names the celebrity at once, while the face check and the store are still to
    // come.
    showBanner(name);
    m_model.chooseCelebrity(data, section, description, license);
}

// The end of a shuffle. The model has checked the face before handing the picture over, so it is
// stored directly, whereas celebrityChosen sends its picture through the check first.
void ChooseParentsViewController::storeCelebrityParent(const QByteArray& data, const Celebrity& celebrity,
                                                       Section section)
{
    showBanner(celebrity.name);
    m_model.storeCelebrity(data, section, celebrity.imgDescription, celebrity.license);
}

void ChooseParentsViewController::showBanner(const QString& text)
{
    // Created with the first banner and used again for the later ones.
    if (!m_notificationManager) {
        m_notificationManager = new NotificationManager(this);
    }
    QWidget* container = nullptr;
    if (ViewController* parent = parentController()) {
        // Inside a parent controller the banner is placed in the parent's view rather than in this
        // screen's own.
        container = parent->view();
    } else {
        // Without a parent controller the banner still needs a container. This widget is created
        // once and kept as a member, so it outlasts the call.
        if (!m_detachedBannerHost) {
            m_detachedBannerHost = std::make_unique<QWidget>();
        }
        container = m_detachedBannerHost.get();
    }
    m_notificationManager->show(
        NotificationViewUI{
            .title = QString::fromUtf8("\U0001F49E ") + text,
            .subtitle = std::nullopt,
            .textAlignment = Qt::AlignCenter,
            .titleFont = AppFont::named(QStringLiteral("SFProDisplay-Heavy"), 16),
            .subtitleFont = AppFont::named(QStringLiteral("SFProDisplay-Regular"), 16),
            .visibleDuration = bannerVisibleSeconds,
            .animationStyle = NotificationViewAnimationStyle::translation,
        },
        container);
}
