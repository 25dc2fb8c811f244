#pragma once

#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QMargins>
#include <QPalette>
#include <QString>

#include <optional>

class QAbstractButton;
class QAbstractItemView;
class QApplication;
class QImage;
class QWidget;

// The one place that gives the app its look: the screens' colours, the palette every control starts from
// and the style sheet that draws the generic controls (push buttons, tab bar, sheets, dialogs, lists,
// scroll bars, text fields) on the dark screens. A control whose screen draws it its own way keeps that;
// everything else looks like this, never like the desktop's default.
namespace AppStyle {

// The desktop has no safe area: controls a screen places on the safe area's bottom edge keep this distance
// from the window's bottom instead.
inline constexpr int safeAreaBottomInset = 20;

// The screens' backgrounds, from the deepest to the raised surfaces drawn on them.
QColor nightBackground(); // results, history, sharing and the themed road
QColor navyBackground();  // onboarding, choose-parents, generating, the celebrity browser
QColor sheetBackground(); // sheets, cards and the theme-input screens
QColor raisedSurface();   // buttons and action rows on the dark backgrounds
QColor separator();
// Text on the dark backgrounds: primary, and faint (placeholders, captions).
QColor text();
QColor faintText();
QColor destructive();
// The veil over a screen that a card, an alert or a sheet is shown on.
QColor dimming();
// Grey of the tab bar's items that are not selected.
QColor unselectedTint();

// The colour as a style-sheet value, alpha kept.
QString css(const QColor& color);

QPalette palette();
QString styleSheet();

// Installs the palette and the style sheet over the Fusion style, the same on every desktop.
void install(QApplication& application);

// A template image drawn in one colour: the shape's alpha kept, its colours replaced.
QImage tinted(const QImage& templateImage, const QColor& color);
// The icon of a template image in one colour.
QIcon templateIcon(const QImage& templateImage, const QColor& color);

// ---- The two-parent road's screens: their own colours and shapes ----

// A control that takes a tap is at least this high and wide, as a finger needs on the phone.
inline constexpr int minimumTapSide = 44;

// Dark text on the banner's white card.
QColor cardText();
// The notification prompt, drawn as the phone's own alert: its card, title, body, buttons and their titles.
QColor promptCard();
QColor promptTitle();
QColor promptBody();
QColor promptButton();
QColor promptButtonTitle();
// The cover over a result variant that has no picture yet.
QColor revealCover();
// White at a low opacity: the gender switch's track and the share buttons' discs.
QColor translucentWhite();

// ---- Looks a screen gives its own views, on either road ----

// Which corners of a background are rounded.
enum class RoundedCorners { all, top, bottomRight };
// The widget's own background (it must have an object name) in a colour or a linear gradient, rounded by
// `cornerRadius`, with `padding` inside it around its content; nothing passes to the views inside it.
void setBackground(QWidget& widget, const QBrush& fill, int cornerRadius = 0,
                   RoundedCorners corners = RoundedCorners::all, const QMargins& padding = {});
// Text in one colour or gradient, through the palette, so no rule passes to other views.
void setTextColor(QWidget& widget, const QBrush& color);
// The container and every view inside it that does not paint a background of its own draw none: the screen
// behind shows through. A scroll area's content otherwise fills itself with the window colour.
void clearBackgrounds(QWidget& container);
// A list drawn on the screen behind it, its rows rounded by `cornerRadius`; the selected row shows a frame in
// `frame` instead of a fill, and a row under the pointer shows nothing.
void setFramedSelection(QAbstractItemView& list, const QColor& frame, int cornerRadius);

// A button drawn as its title on a filled, rounded shape.
struct ButtonLook {
    QColor title = text();
    QColor fill = Qt::transparent;
    int cornerRadius = 0;
    QMargins padding{};
    // The title's colour and the fill while the button is held down; unchanged when absent.
    std::optional<QColor> pressedTitle{};
    std::optional<QColor> pressedFill{};
};
void setButtonLook(QAbstractButton& button, const ButtonLook& look);

} // namespace AppStyle
