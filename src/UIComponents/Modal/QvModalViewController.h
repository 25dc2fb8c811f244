/*
 * Holds the state of a permission card: which template it shows, what to run after each button,
 * and pointers to the widgets its view is made of. Callers pick the template and set the
 * completions beforehand; the overridden view hooks then build the card, report its events and
 * fill it in.
 */
#pragma once

#include "Managers/AnalyticsManager.h"
#include "Platform/Json/RawValues.h"
#include "UIComponents/Framework/ViewController.h"

class QLabel;
class QPushButton;
class QvButton;
class QvDesignableView;

// The card that explains a missing camera or photo-library permission, with a close and an accept button.
// Each button sends its event, dismisses the card and then runs its completion.
class QvModalViewController : public ViewController {
    Q_OBJECT

public:
    enum class ModalTemplate { galleryPermission, cameraPermission };
    static constexpr double containerHeightShare = 0.38;

    explicit QvModalViewController(AnalyticsManager& analyticsManager = AnalyticsManager::shared());

    ModalTemplate modalTemplate() const { return m_template; }
    // Only stores the choice. Texts, illustration and height follow at the next viewWillAppear, so
    // set it before the card is shown.
    void setModalTemplate(ModalTemplate modalTemplate) { m_template = modalTemplate; }
    void setDismissCompletion(std::function<void()> completion) { m_dismissCompletion = std::move(completion); }
    void setActionCompletion(std::function<void()> completion) { m_actionCompletion = std::move(completion); }
    // "gallerySettingsAlert" or "cameraSettingsAlert".
    static QString analyticsPrefix(ModalTemplate modalTemplate);

    // This and the other widget getters return null until loadView has run.
    QvDesignableView* modalView() const { return m_modalView; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* subtitleLabel() const { return m_subtitleLabel; }
    QWidget* containerView() const { return m_containerView; }
    QPushButton* closeButton() const { return m_closeButton; }
    QvButton* actionButton() const { return m_actionButton; }

    void viewDidLoad() override;
    void viewWillAppear() override;

protected:
    QWidget* loadView() override;
    // Escape closes the card; Enter accepts it, the card's one drawn button.
    QAbstractButton* cancelButton() const override;
    QAbstractButton* defaultButton() const override;

private:
    void configure();
    void closeButtonTapped();
    void actionButtonTapped();

    std::function<void()> m_dismissCompletion;
    std::function<void()> m_actionCompletion;
    ModalTemplate m_template = ModalTemplate::galleryPermission;
    // Held by reference, so the manager passed in must outlive this controller.
    AnalyticsManager& m_analyticsManager;
    QvDesignableView* m_modalView = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_subtitleLabel = nullptr;
    QWidget* m_containerView = nullptr;
    QPushButton* m_closeButton = nullptr;
    QvButton* m_actionButton = nullptr;
};

// These strings become part of the localization keys, so each must match the keys of the
// translated texts. A new case needs an entry here as well as its own branch in analyticsPrefix
// and configure, which treat whatever is not cameraPermission as the gallery.
template <> struct RawValues<QvModalViewController::ModalTemplate> {
    static constexpr std::array entries{
        std::pair{QvModalViewController::ModalTemplate::galleryPermission, "galleryPermission"},
        std::pair{QvModalViewController::ModalTemplate::cameraPermission, "cameraPermission"},
    };
};
