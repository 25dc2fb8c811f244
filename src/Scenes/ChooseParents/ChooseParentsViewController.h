#pragma once

#include "Models/Celebrity.h"
#include "Models/SelectedParent.h"
#include "Scenes/ChooseParents/ChooseParentCollectionViewCell.h"
#include "Scenes/ChooseParents/ChooseParentsModel.h"
#include "Scenes/ChooseParents/ParentOptionsUI.h"
#include "Scenes/ChooseParents/ShownParentPictures.h"
#include "Scenes/MediaPicker/MediaPickerController.h"
#include "UIComponents/Buttons/HapticFeedbackManager.h"
#include "UIComponents/Buttons/QvButton.h"
#include "UIComponents/Carousel/CarouselView.h"
#include "UIComponents/Designable/QvDesignableView.h"

#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

class AdjustManager;
class AppLovinAdManager;
class Authentication;
class BabyGenerationManager;
class CelebritiesManager;
class FilesManager;
class HttpClient;
class LoggerManagerLogic;
class NotificationManager;
class ParentsManager;
class RemoteConfigService;

// The home screen of the two-parent road: one carousel per parent with its last imported picture and its
// last stored celebrity, the buttons under each carousel that follow the centred option, the create
// button that takes both centred pictures to the generating screen, the history button and the menu.
// Its model decides how a picture becomes a parent and what the create button hands over, and rebuilds the
// options after every store; the screen draws them, presents the other screens and reports its actions.
class ChooseParentsViewController final : public MediaPickerController {
    Q_OBJECT

public:
    using Section = SelectedParent::ParentSection;

    struct Dependencies {
        ParentsManager& parentsManager;
        CelebritiesManager& celebritiesManager;
        BabyGenerationManager& babyGenerationManager;
        AnalyticsManager& analyticsManager;
        AdjustManager& adjustManager;
        RemoteConfigService& remoteConfigService;
        FilesManager& filesManager;
        LoggerManagerLogic& logger;
        MediaPermissionsManager& mediaPermissionsManager;
        AppLovinAdManager& appLovinAdManager;
        std::shared_ptr<ImagePickerSource> pickerSource;
        std::shared_ptr<HttpClient> httpClient;
        FunctionsService functionsService;
        FaceVerificationManager faceVerificationManager;
        // The signed-in user named in the support mail.
        std::shared_ptr<Authentication> authentication;
    };

    static constexpr auto cellReuseIdentifier = "ChooseParentCollectionViewCell";
    static constexpr auto topSectionIdentifier = "topSection";
    static constexpr auto bottomSectionIdentifier = "bottomSection";
    static constexpr int layoutReplacementDelayMs = 10;
    static constexpr int firstScrollDelayMs = 100;

    explicit ChooseParentsViewController(QObject* parent = nullptr);
    explicit ChooseParentsViewController(Dependencies dependencies, QObject* parent = nullptr);
    ~ChooseParentsViewController() override;

    const ParentOptionsUI& options() const { return m_model.options(); }
    bool isSetupScrollToItem() const { return m_isSetupScrollToItem; }

    // Rebuilds the options from the stored parents, starts the celebrity fill of a section without a
    // stored celebrity and reloads both carousels on the next turn of the main queue.
    void reloadParentOptions();
    // The cell of the item in the middle of the carousel; none when no item lies there.
    ChooseParentCollectionViewCell* centeredCell(CarouselView* collectionView) const;
    std::optional<SelectedParent> lastStoredParent(bool photo, Section section) const;
    void updateHighlightAndActions(CarouselView* collectionView);

    // The outlets.
    CarouselView* topCollectionView() const { return m_topCollectionView; }
    CarouselView* bottomCollectionView() const { return m_bottomCollectionView; }
    QWidget* topButtonsStack() const { return m_topButtonsStack; }
    QWidget* bottomButtonsStack() const { return m_bottomButtonsStack; }
    QvDesignableView* historyBadgeView() const { return m_historyBadgeView; }
    QAbstractButton* logoTitleImageView() const { return m_logoTitleImageView; }
    QvButton* createButton() const { return m_createButton; }
    // The cells of a carousel, in item order.
    const std::vector<std::unique_ptr<ChooseParentCollectionViewCell>>& cells(CarouselView* collectionView) const;

    // The actions of the buttons; the sender tells a button's section.
    void historyTapped();
    void searchButtonTapped(QWidget* sender);
    void pictureTapped();
    void addPhotoTapped(QWidget* sender);
    void shuffleTapped(QWidget* sender);
    void createBabyTapped();
    void showMenu();
    void didTouchLicenseTopButton();
    void didTouchLicenseBottomButton();

    // Parent intake.
    void imagePickerControllerDidFinishPicking(ImagePickerController& picker,
                                               const ImagePickerSource::Pick& info) override;
    void fetchCelebrity(Section section, std::function<void()> completion);
    void storeCelebrityParent(const QByteArray& data, const Celebrity& celebrity, Section section);
    void showBanner(const QString& text);

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;

protected:
    QWidget* loadView() override;

private:
    Section sectionOf(QWidget* sender) const;
    void collectionViewDidSelectItem(CarouselView* collectionView, int index);
    void stoppedScrolling(CarouselView* collectionView);
    // The highlight pass queued when the view loaded; it runs once the carousel has its item layout.
    void firstHighlightPass(CarouselView* collectionView);
    static QSizeF itemSizeFor(const CarouselView* collectionView);
    // The pixels a cell of the carousel shows its picture at.
    static QSize shownPixels(const CarouselView* collectionView);
    void reloadCarousel(CarouselView* collectionView);
    void layOutCarousel(CarouselView* collectionView);
    void placeInfoButton(CarouselView* collectionView);
    void showLicense(CarouselView* collectionView);
    void presentCelebrityBrowser(Section section);
    void celebrityChosen(const QByteArray& data, const QString& name, const std::optional<QString>& description,
                         const std::optional<QString>& license, Section section);
    void sendSupportMail();
    void presentShareSheet();

    Dependencies m_dependencies;
    ChooseParentsModel m_model;
    NotificationManager* m_notificationManager = nullptr;
    HapticFeedbackManager m_hapticFeedbackManager;
    bool m_isSetupScrollToItem = false;
    QSet<const CarouselView*> m_firstHighlightAwaitsLayout;
    std::unique_ptr<QWidget> m_detachedBannerHost;

    QPointer<CarouselView> m_topCollectionView;
    QPointer<CarouselView> m_bottomCollectionView;
    QPointer<QWidget> m_topButtonsStack;
    QPointer<QWidget> m_bottomButtonsStack;
    QPointer<QvDesignableView> m_historyBadgeView;
    QPointer<QAbstractButton> m_logoTitleImageView;
    QPointer<QvButton> m_createButton;
    QPointer<QPushButton> m_topInfoButton;
    QPointer<QPushButton> m_bottomInfoButton;
    ShownParentPictures m_shownPictures;
    std::vector<std::unique_ptr<ChooseParentCollectionViewCell>> m_topCells;
    std::vector<std::unique_ptr<ChooseParentCollectionViewCell>> m_bottomCells;
};
