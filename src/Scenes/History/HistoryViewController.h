#pragma once

#include "Models/GeneratedBaby.h"
#include "Scenes/History/HistoryPictureLoader.h"
#include "Scenes/History/HistoryTableView.h"
#include "UIComponents/Buttons/HapticButton.h"
#include "UIComponents/Buttons/QvButton.h"
#include "UIComponents/Framework/ViewController.h"

#include <QPointer>

#include <optional>
#include <vector>

class AnalyticsManager;
class BabyGenerationManager;
class HistoryTableViewCell;
class SharingViewController;
class UserDefaultsManager;

// Every two-parent generation stored on the device, newest first, each as a result card; choosing one
// opens its sharing screen over the history. Empty, it shows a state whose button closes the screen.
// Opening it records the date the history's badge compares with.
class HistoryViewController : public ViewController {
    Q_OBJECT

public:
    static constexpr auto missingHistoryMessage = "Unable to get data to build HistoryTableViewCell";

    explicit HistoryViewController(QObject* parent = nullptr);
    HistoryViewController(AnalyticsManager& analyticsManager, BabyGenerationManager& babyGenerationManager,
                          UserDefaultsManager& userDefaultsManager, QObject* parent = nullptr);

    const std::optional<std::vector<GeneratedBaby>>& history() const { return m_history; }

    HistoryTableView* historyTableView() const { return m_historyTableView; }
    QWidget* placeholderView() const { return m_placeholderView; }
    QvButton* placeholderButton() const { return m_placeholderButton; }
    HapticButton* closeButton() const { return m_closeButton; }

    // The table's data source and delegate.
    int numberOfRows() const;
    HistoryTableViewCell* cellForRow(int row);
    void didSelectRow(int row);

    void closeTapped();
    void placeholderButtonTapped();

    void viewDidLoad() override;
    void viewWillAppear() override;

protected:
    QWidget* loadView() override;

private:
    void configureUI();
    void setupTableView();
    void loadHistory();
    void reloadData();
    // Fills the row's card: its pictures at once when they were decoded before, else once they are.
    void configureCell(HistoryTableViewCell& cell, int row);
    int shownPictureSide(const HistoryTableViewCell& cell) const;
    void showDecodedPictures(int row, const QString& uid, const BabyResultPictures& pictures);
    void storeLastOpenDate();
    // The row whose sharing screen just closed takes back the record that screen ended with (another
    // gender or the family made there), so reopening it shows what is stored.
    void takeBackOpenedRow();
    const std::vector<GeneratedBaby>& requireHistory() const;

    AnalyticsManager& m_analyticsManager;
    BabyGenerationManager& m_babyGenerationManager;
    UserDefaultsManager& m_userDefaultsManager;
    std::optional<std::vector<GeneratedBaby>> m_history;
    QPointer<HistoryTableView> m_historyTableView;
    QPointer<QWidget> m_placeholderView;
    QPointer<QvButton> m_placeholderButton;
    QPointer<HapticButton> m_closeButton;
    // The sharing screen opened from a row, and that row.
    QPointer<SharingViewController> m_openedSharing;
    int m_openedRow = -1;
    HistoryPictureLoader m_pictures;
};
