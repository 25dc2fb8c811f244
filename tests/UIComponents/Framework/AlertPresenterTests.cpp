/*
 * Presents alerts over a small widget in an active window and checks who hears the keys, what the
 * card looks like and when an action runs. AlertWindow supplies the window and finds the alert
 * currently visible in it; alertWith builds an alert whose buttons write their titles into a list.
 * The key tests present an alert, wait until the window takes input, press keys and then read that
 * list, the text field and the focus. The look test measures the card in window coordinates and
 * follows one alert from its presentation to its deletion.
 */
#include "UIComponents/Framework/AlertPresenter.h"

#include "Support/CaseName.h"
#include "Support/UserInput.h"
#include "TestSupport.h"
#include "UIComponents/Framework/AlertView.h"
#include "UIComponents/Style/AppStyle.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace AlertPresenterTests {
namespace {

// The application's window at the phone's size, active, with a small widget in its top-left corner that
// alerts are shown over and a text field that has the focus.
struct AlertWindow {
    // The window is made active before the field is given the focus, because a widget has the
    // keyboard focus only in an active window.
    AlertWindow()
    {
        window.resize(390, 844);
        corner->setGeometry(10, 10, 60, 40);
        field->setGeometry(10, 60, 200, 30);
        EXPECT_TRUE(showActive(window));
        field->setFocus();
    }

    // Finds the first visible alert. Visibility has to be checked, because a closed alert may stay
    // a child of the window until its deferred deletion.
    AlertView* shownAlert() const
    {
        for (AlertView* alert : window.findChildren<AlertView*>()) {
            if (alert->isVisible()) {
                return alert;
            }
        }
        return nullptr;
    }

    QMainWindow window;
    // The window is the parent of both widgets and deletes them, so the plain pointers need no
    // clean-up.
    QWidget* corner = new QWidget(&window);
    QLineEdit* field = new QLineEdit(&window);
};

// The handlers keep references to ran and shownIn, so both must outlive the alert; each title is
// copied into its handler. A handler that runs while an alert is still visible records " over
// alert" after its title, which makes the comparison with the expected titles fail.
Alert alertWith(std::vector<std::pair<QString, AlertAction::Role>> buttons, std::vector<QString>& ran,
                const AlertWindow& shownIn)
{
    Alert alert{.style = Alert::Style::alert,
                .title = QStringLiteral("Permission denied"),
                .message = QStringLiteral("Please allow access to the photo library in settings"),
                .actions = {}};
    for (const auto& [title, role] : buttons) {
        alert.actions.push_back({.title = title, .role = role, .handler = [&ran, &shownIn, title] {
                                     // As after a dismissal: the alert is gone when its action runs.
                                     ran.push_back(shownIn.shownAlert() == nullptr ? title : title + " over alert");
                                 }});
    }
    return alert;
}

using Role = AlertAction::Role;

struct KeyCase {
    const char* name;
    std::vector<std::pair<QString, Role>> buttons;
    Qt::Key key;
    // The title of the button the key takes; none when the alert stays.
    std::optional<QString> taken;
};

class AlertKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(AlertKeyTest, EscapeTakesTheWayOutEnterTheOnlyButtonAndNothingUnderTheAlertHearsAKey)
{
    const KeyCase& given = GetParam();
    AlertWindow shown;
    std::vector<QString> ran;
    // The small corner widget is passed on purpose: the alert has to take over the whole window,
    // not just the part that widget covers.
    AlertPresenter::desktop()->present(shown.corner, alertWith(given.buttons, ran, shown));
    ASSERT_NE(shown.shownAlert(), nullptr);
    // Keys pressed before the window takes input would prove nothing about the alert.
    ASSERT_TRUE(waitUntilInputIsTaken(shown.window));
    EXPECT_FALSE(shown.field->hasFocus());

    // A plain letter goes first: it must neither land in the field underneath nor press a button.
    pressKey(shown.window, Qt::Key_A);
    pressKey(shown.window, given.key);
    // Gives a late action time to run, so that the cases expecting none do not pass just because
    // they looked too early.
    runMainQueueFor(std::chrono::milliseconds(20));

    EXPECT_TRUE(shown.field->text().isEmpty());
    if (given.taken) {
        EXPECT_EQ(ran, std::vector<QString>{*given.taken});
        EXPECT_EQ(shown.shownAlert(), nullptr);
        EXPECT_TRUE(shown.field->hasFocus()) << "the focus goes back where it was";
    } else {
        EXPECT_TRUE(ran.empty());
        EXPECT_NE(shown.shownAlert(), nullptr);
    }
}

// Enter acts only where there is a single button, whatever its role. Escape takes the cancel
// button or else the only one, and with "Retry" and "Close" it has no clear choice and the alert
// stays. Both Return and the keypad's Enter occur in the rows.
INSTANTIATE_TEST_SUITE_P(
    Keys, AlertKeyTest,
    testing::Values(
        KeyCase{"EscapeTakesCancel", {{"Settings", Role::normal}, {"Cancel", Role::cancel}}, Qt::Key_Escape, "Cancel"},
        KeyCase{"EnterAmongTwoEqualButtons",
                {{"Settings", Role::normal}, {"Cancel", Role::cancel}},
                Qt::Key_Return,
                std::nullopt},
        KeyCase{"EscapeWithoutCancelAmongTwo",
                {{"Retry", Role::normal}, {"Close", Role::normal}},
                Qt::Key_Escape,
                std::nullopt},
        KeyCase{"EnterTakesTheOnlyButton", {{"Close", Role::normal}}, Qt::Key_Return, "Close"},
        KeyCase{"EscapeTakesTheOnlyButton", {{"Close", Role::normal}}, Qt::Key_Escape, "Close"},
        KeyCase{"EnterTakesTheOnlyCancelButton", {{"Ok", Role::cancel}}, Qt::Key_Enter, "Ok"}),
    [](const testing::TestParamInfo<KeyCase>& testInfo) { return caseName(testInfo.param.name); });

TEST(AlertLookTest, CentredOnTheWindowInTheAppsColoursWhateverWidgetItIsShownOver)
{
    AlertWindow shown;
    std::vector<QString> ran;
    AlertPresenter::desktop()->present(shown.corner,
                                       alertWith({{"Settings", Role::normal}, {"Cancel", Role::cancel}}, ran, shown));
    AlertView* alert = shown.shownAlert();
    ASSERT_NE(alert, nullptr);
    runMainQueueFor(std::chrono::milliseconds(20));

    EXPECT_EQ(alert->geometry(), shown.window.rect());
    // The card's position is mapped into the window, since its own coordinates are relative to its
    // parent.
    const QRect card(alert->card()->mapTo(&shown.window, QPoint(0, 0)), alert->card()->size());
    EXPECT_EQ(card.width(), AlertView::cardWidth);
    // Halving odd and even sizes can shift the centre by a pixel in each direction, so a distance
    // of 2 is allowed.
    EXPECT_LE((card.center() - shown.window.rect().center()).manhattanLength(), 2);
    const QImage picture = shown.window.grab().toImage();
    EXPECT_EQ(picture.pixelColor(card.center().x(), card.top() + 4), AppStyle::raisedSurface());

    std::vector<QString> texts;
    for (const QLabel* label : alert->card()->findChildren<QLabel*>()) {
        // Plain text keeps markup in a title or message from being interpreted.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        texts.push_back(label->text());
    }
    EXPECT_EQ(texts,
              (std::vector<QString>{"Permission denied", "Please allow access to the photo library in settings"}));
    ASSERT_EQ(alert->buttons().size(), 2u);
    EXPECT_EQ(alert->buttons()[0]->text(), "Settings");
    EXPECT_EQ(alert->buttons()[0]->y(), alert->buttons()[1]->y()) << "two buttons share a row";
    EXPECT_TRUE(alert->buttons()[1]->font().bold()) << "the cancel button";
    EXPECT_FALSE(alert->buttons()[0]->font().bold());

    // Resized with the window; a tap beside the card closes nothing.
    shown.window.resize(320, 568);
    runMainQueueFor(std::chrono::milliseconds(20));
    EXPECT_EQ(alert->geometry(), shown.window.rect());
    ASSERT_TRUE(waitUntilInputIsTaken(shown.window));
    // The click goes to the native window, so Qt itself decides which widget lies at that point.
    QTest::mouseClick(shown.window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(shown.shownAlert(), alert);

    // The alert deletes itself later; the guarded pointer turns null when that happens, where a
    // plain one would dangle.
    const QPointer<AlertView> closed(alert);
    QTest::mouseClick(alert->buttons()[0], Qt::LeftButton);
    EXPECT_EQ(ran, std::vector<QString>{"Settings"});
    // Deferred deletions wait for the event loop, which is not running here, so they are delivered
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
}

} // namespace
} // namespace AlertPresenterTests
