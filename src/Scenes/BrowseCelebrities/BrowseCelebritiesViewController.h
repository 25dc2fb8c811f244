#pragma once

#include "Models/Celebrity.h"
#include "Scenes/BrowseCelebrities/BrowseCelebritiesCollectionViewCell.h"
#include "UIComponents/Framework/CollectionView.h"
#include "UIComponents/Framework/ViewController.h"

#include <QByteArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AnalyticsManager;
class CelebritiesManager;
class PictureCache;
class RemoteConfigService;

// The celebrity browser: a grid of the catalogue's pictures and names under a search field, with the
// remotely chosen popular celebrities (and their heading) while nothing is searched. A tap on a loaded
// picture hands it back through the completion and closes the screen; it stores nothing itself.
class BrowseCelebritiesViewController final : public ViewController {
    Q_OBJECT

public:
    // The picture as the cell shows it (JPEG), the name, the description and the licence line.
    using CelebrityChosenCompletion =
        std::function<void(const QByteArray& pictureData, const QString& name,
                           const std::optional<QString>& description, const std::optional<QString>& license)>;

    static constexpr auto cellReuseIdentifier = "BrowseCelebritiesCollectionViewCell";
    static constexpr int maxHighlightedCelebrities = 15;
    static constexpr int popularLabelShownHeight = 42;

    // The process-wide managers.
    explicit BrowseCelebritiesViewController(QObject* parent = nullptr);
    BrowseCelebritiesViewController(AnalyticsManager& analyticsManager, CelebritiesManager& celebritiesManager,
                                    RemoteConfigService& remoteConfigService,
                                    std::shared_ptr<PictureCache> pictureCache, QObject* parent = nullptr);
    ~BrowseCelebritiesViewController() override;

    CelebrityChosenCompletion celebrityChosenCompletion;

    const std::optional<std::vector<Celebrity>>& celebrities() const { return m_celebrities; }
    const std::optional<std::vector<Celebrity>>& highlightedCelebrities() const { return m_highlightedCelebrities; }
    const std::optional<std::vector<Celebrity>>& searchedCelebrities() const { return m_searchedCelebrities; }

    // The outlets.
    QLineEdit* searchBar() const { return m_searchBar; }
    QLabel* popularLabel() const { return m_popularLabel; }
    int popularLabelHeight() const { return m_popularLabelHeight; }
    CollectionView* collectionView() const { return m_collectionView; }
    // The visible cells, in item order.
    std::vector<BrowseCelebritiesCollectionViewCell*> visibleCells() const;

    // The popular celebrities: those of the catalogue named in `names` (canonically equivalent names are
    // equal, letter case counts), in catalogue order, the last `maxHighlightedCelebrities` of them.
    static std::vector<Celebrity> popular(const std::vector<Celebrity>& catalogue, const QStringList& names);
    // The catalogue's celebrities whose lower-case name contains the lower-case query.
    static std::vector<Celebrity> matching(const std::vector<Celebrity>& catalogue, const QString& query);

    void searchTextDidChange(const QString& text);
    void didSelectItem(int index);
    void closeButtonTapped();
    // The item size for a screen of that width; the grid asks with the placed window's width on every layout.
    static QSizeF itemSize(double screenWidth);

    void viewDidLoad() override;
    void viewWillAppear() override;
    // The search field takes the keyboard, so typing searches at once.
    void viewDidAppear() override;

protected:
    QWidget* loadView() override;

private:
    void showPopularState();
    void setPopularLabelVisible(bool visible);
    void reloadData();
    // The keyboard closes: whatever in the screen's view edits loses the focus.
    void endEditing();
    BrowseCelebritiesCollectionViewCell* makeCell();

    AnalyticsManager& m_analyticsManager;
    CelebritiesManager& m_celebritiesManager;
    RemoteConfigService& m_remoteConfigService;
    std::shared_ptr<PictureCache> m_pictureCache;

    std::optional<std::vector<Celebrity>> m_celebrities;
    std::optional<std::vector<Celebrity>> m_highlightedCelebrities;
    std::optional<std::vector<Celebrity>> m_searchedCelebrities;

    QPointer<QLineEdit> m_searchBar;
    QPointer<QLabel> m_popularLabel;
    int m_popularLabelHeight = popularLabelShownHeight;
    QPointer<CollectionView> m_collectionView;
};
