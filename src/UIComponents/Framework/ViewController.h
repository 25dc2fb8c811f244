#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class NavigationController;
class QAbstractButton;
class QMouseEvent;
class TabBarController;

// A screen of the application framework: owns its view, loaded on first use, and hears of its life cycle.
// Controllers form a tree of children (containers such as navigation and tab controllers) and a chain of
// presented controllers, all inside the one window.
class ViewController : public QObject {
    Q_OBJECT

public:
    enum class PresentationStyle { fullScreen, overFullScreen, pageSheet };
    // How the controller comes in when presented: at once, or fading in over the presenting screen (and
    // out again when dismissed).
    enum class TransitionStyle { coverVertical, crossDissolve };
    static constexpr double crossDissolveSeconds = 0.3;

    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    // Loads the view on first use, then runs viewDidLoad.
    QWidget* view();
    bool isViewLoaded() const { return m_view != nullptr; }

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    // Containment.
    ViewController* parentController() const { return m_parent; }
    const std::vector<ViewController*>& children() const { return m_children; }
    void addChild(ViewController* child);
    // Removes the controller from its parent; nothing without a parent.
    void removeFromParent();
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;

    // Presentation: the presented controller's view covers the window's content (or its lower part for a
    // sheet); the completion runs on a later turn of the main queue.
    void present(std::unique_ptr<ViewController> controller, PresentationStyle style = PresentationStyle::fullScreen,
                 std::function<void()> completion = {});
    void setModalTransitionStyle(TransitionStyle style) { m_transitionStyle = style; }
    // Dismisses the controller this one presented, or this one when it was presented.
    void dismiss(std::function<void()> completion = {});
    // Dismisses this presented controller, with whatever was presented over it meanwhile (where dismiss()
    // would take only that away); nothing when it is not presented. For a screen whose end is its own,
    // such as a picker that a late popup landed on.
    void dismissItself(std::function<void()> completion = {});
    ViewController* presentedController() const { return m_presented.get(); }
    ViewController* presentingController() const { return m_presenting; }

    enum class AppearanceStep { willAppear, didAppear, willDisappear, didDisappear };
    // Runs one appearance step on this controller and then on the children shown with it, as the platform
    // forwards them. A controller skips a step that does not follow from where it is (appearing twice, or
    // disappearing before it appeared).
    void runAppearanceStep(AppearanceStep step);

    // Escape while this controller lies on top of its window: runs its cancel, close or back action and says
    // whether it had one. The screen shown deepest inside it (a container's selected or top screen) is
    // asked first, then this one's cancelButton().
    virtual bool cancelFromKeyboard();
    // Enter: runs the default action, asked in the same order, through defaultButton().
    virtual bool acceptFromKeyboard();

    // Life cycle, for subclasses; the framework runs the appearance steps through runAppearanceStep.
    virtual void viewDidLoad() {}
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}

protected:
    // The children whose views show while this one's does: all of them, unless a container shows only one.
    virtual std::vector<ViewController*> childrenShownWithView() const { return m_children; }
    // Builds the view; the default is an empty widget.
    virtual QWidget* loadView();
    // A left press on the view itself that no control took: ends editing in the view (the keyboard goes).
    virtual void touchesBegan(const QMouseEvent& event);
    // The left release, inside the view, of a press that touchesBegan was told of: a tap on the view.
    virtual void touchesEnded(const QMouseEvent& event) { Q_UNUSED(event); }
    // The button whose action is this screen's way out: by default the one that shows of the framework's
    // names for it, "closeButton", "cancelButton" or "backButton".
    virtual QAbstractButton* cancelButton() const;
    // The button that Enter clicks; none by default.
    virtual QAbstractButton* defaultButton() const { return nullptr; }

private:
    QWidget* windowContent();
    // The outermost controller this one is contained in: what a full-screen presentation covers.
    ViewController* containmentRoot();
    void layOutPresented();
    // Takes the chain presented over this controller off the window at once; it goes with this one.
    void takeDownPresented();
    bool eventFilter(QObject* watched, QEvent* event) override;
    static void finishDismissal(std::unique_ptr<ViewController> dismissed, QPointer<ViewController> uncovered,
                                std::function<void()> completion);

    QPointer<QWidget> m_view;
    QString m_title;
    ViewController* m_parent = nullptr;
    std::vector<ViewController*> m_children;
    std::unique_ptr<ViewController> m_presented;
    PresentationStyle m_presentedStyle = PresentationStyle::fullScreen;
    ViewController* m_presenting = nullptr;
    TransitionStyle m_transitionStyle = TransitionStyle::coverVertical;
    // Whether the view itself took the left press that a release may end as a tap.
    bool m_viewPressed = false;
    // The last appearance step this controller ran.
    AppearanceStep m_appearance = AppearanceStep::didDisappear;
};
