#pragma once

#include "UIComponents/Framework/ViewController.h"
#include "UIComponents/Popup/QvPopupViewModel.h"

class QLabel;
class QvButton;
class QvDesignableView;
class QvImageView;

// A card over the dimmed screen with an icon, a title, a message and up to two buttons, laid out once from
// its view model when its view loads.
class QvPopupViewController : public ViewController {
    Q_OBJECT

public:
    explicit QvPopupViewController(QvPopupViewModel viewModel);

    const QvPopupViewModel& viewModel() const { return m_viewModel; }
    // The icon's tint for a template.
    static QColor iconTint(QvPopupTemplate popupTemplate);

    QvDesignableView* contentView() const { return m_contentView; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* messageLabel() const { return m_messageLabel; }
    QvButton* closeButton() const { return m_closeButton; }
    QvButton* actionButton() const { return m_actionButton; }
    QvImageView* iconImageView() const { return m_iconImageView; }
    QWidget* buttonStackView() const { return m_buttonStackView; }

    void viewDidLoad() override;
    // Escape: the tap outside the card of a dismissible popup, else the close button.
    bool cancelFromKeyboard() override;
    // Enter: the popup's button when it shows only one; two buttons are equal and neither is the default.
    bool acceptFromKeyboard() override;

protected:
    QWidget* loadView() override;
    void touchesBegan(const QMouseEvent& event) override;
    void touchesEnded(const QMouseEvent& event) override;

private:
    void setupUI();
    void didTouchClose();
    void didTouchAction();
    void dismissThenRun(std::function<void()> QvPopupViewModel::*completion);

    const QvPopupViewModel m_viewModel;
    QvDesignableView* m_contentView = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_messageLabel = nullptr;
    QvButton* m_closeButton = nullptr;
    QvButton* m_actionButton = nullptr;
    QvImageView* m_iconImageView = nullptr;
    QWidget* m_buttonStackView = nullptr;
    // Whether the tap under way began outside the card.
    bool m_pressOutsideCard = false;
};
