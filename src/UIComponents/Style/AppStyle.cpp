/*
 * Gives the whole application one dark look and lets single widgets depart from it. install() puts
 * the palette and the style sheet on the application, and both draw on the colour functions here
 * and on UIColor::pink(), so a changed colour reaches both. The per-widget helpers write a sheet
 * on the widget itself, which Qt prefers to the application's sheet whatever the selectors. Each
 * of them replaces the widget's whole sheet, so of setBackground, clearBackgrounds,
 * setFramedSelection and setButtonLook only the last one called on a widget holds. setTextColor
 * changes the palette and leaves the sheet alone.
 */
#include "UIComponents/Style/AppStyle.h"

#include "Extensions/UIKit/UIColor.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>

namespace AppStyle {

namespace {

// The colour is taken by value, so the caller's stays as it was. Alpha is a fraction from 0 to 1,
// not the 0 to 255 that the brace-initialised colours below use.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// Dialogs of the desktop (message boxes, input dialogs) open inside the app's window, at most its size, as the
// phone's sheets do. A file dialog needs more room than a phone's width to show its columns: FileDialogs
// places every one of them.
class DialogFitter final : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the application, this sees the events of its objects, so the cheap tests must
    // weed out all but a dialog being shown. A dialog without a parent has no window to fit into,
    // and one embedded in another widget is not a window; both are left alone.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && dialog != nullptr && dialog->isWindow() &&
            dialog->parentWidget() != nullptr && qobject_cast<QFileDialog*>(dialog) == nullptr) {
            // The parent may be a view deep inside the screen, so the size and position come from
            // its top-level window.
            const QRect window = dialog->parentWidget()->window()->geometry();
            dialog->setMaximumSize(window.size());
            // Only a dialog larger than the window shrinks: 500 by 300 in a window of 390 by 844
            // becomes 390 by 300, then is centred. This happens at each show, so a dialog already
            // open does not follow the window when it moves.
            QRect placed(QPoint(), dialog->size().boundedTo(window.size()));
            placed.moveCenter(window.center());
            dialog->setGeometry(placed);
        }
        // The base filter returns false, so the dialog still receives its Show event.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QColor nightBackground()
{
    return {7, 10, 37};
}

QColor navyBackground()
{
    return {14, 22, 68};
}

QColor sheetBackground()
{
    return {16, 20, 55};
}

QColor raisedSurface()
{
    return {39, 46, 99};
}

// White at about 15 % (38 of 255), so the line takes on the tone of the surface under it.
QColor separator()
{
    return {255, 255, 255, 38};
}

QColor text()
{
    return Qt::white;
}

// White at about 55 % (140 of 255); palette() also uses it for disabled text.
QColor faintText()
{
    return {255, 255, 255, 140};
}

QColor destructive()
{
    return {255, 69, 58};
}

// Black at 40 %, 102 of 255.
QColor dimming()
{
    return {0, 0, 0, 102};
}

QColor unselectedTint()
{
    return {142, 142, 147};
}

// Alpha is written on the same 0 to 255 scale as the other channels: separator() gives "rgba(255,
// 255, 255, 38)".
QString css(const QColor& color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

namespace {

// A colour or a linear gradient as a style-sheet value.
QString cssFill(const QBrush& fill)
{
    // gradient() is null for a brush that is not a gradient. Such a brush, and a gradient that is
    // not linear, is written as the brush's single colour.
    const QGradient* gradient = fill.gradient();
    if (gradient == nullptr || gradient->type() != QGradient::LinearGradient) {
        return css(fill.color());
    }
    const auto* linear = static_cast<const QLinearGradient*>(gradient);
    // A style sheet reads these coordinates as fractions of the widget's box, so the gradient must
    // be given in 0 to 1: from (0, 0) to (0, 1) runs from top to bottom at any size.
    QString value = QStringLiteral("qlineargradient(x1: %1, y1: %2, x2: %3, y2: %4")
                        .arg(linear->start().x())
                        .arg(linear->start().y())
                        .arg(linear->finalStop().x())
                        .arg(linear->finalStop().y());
    for (const auto& [position, color] : linear->stops()) {
        value += QStringLiteral(", stop: %1 %2").arg(position).arg(css(color));
    }
    return value + QLatin1Char(')');
}

// Corners not named in the rule stay square. The two corners of the top case share one
// placeholder, since arg() replaces every occurrence of %1.
QString cornerRule(int radius, RoundedCorners corners)
{
    switch (corners) {
    case RoundedCorners::all:
        return QStringLiteral("border-radius: %1px;").arg(radius);
    case RoundedCorners::top:
        return QStringLiteral("border-top-left-radius: %1px; border-top-right-radius: %1px;").arg(radius);
    case RoundedCorners::bottomRight:
        return QStringLiteral("border-bottom-right-radius: %1px;").arg(radius);
    }
    // Reached only by a value outside the enumeration; the background then has no corner rule.
    return {};
}

} // namespace

QPalette palette()
{
    QPalette palette;
    // Active and Inactive get the same colours, so a window does not change its look when it loses
    // the focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, navyBackground());
        palette.setColor(group, QPalette::WindowText, text());
        palette.setColor(group, QPalette::Base, sheetBackground());
        palette.setColor(group, QPalette::AlternateBase, nightBackground());
        palette.setColor(group, QPalette::Text, text());
        palette.setColor(group, QPalette::PlaceholderText, faintText());
        palette.setColor(group, QPalette::Button, raisedSurface());
        palette.setColor(group, QPalette::ButtonText, text());
        palette.setColor(group, QPalette::BrightText, text());
        palette.setColor(group, QPalette::Highlight, UIColor::pink());
        palette.setColor(group, QPalette::HighlightedText, text());
        palette.setColor(group, QPalette::Link, UIColor::pink());
        palette.setColor(group, QPalette::LinkVisited, UIColor::pink());
        palette.setColor(group, QPalette::ToolTipBase, raisedSurface());
        palette.setColor(group, QPalette::ToolTipText, text());
        // lighter() takes a percentage: 130 is 30 % brighter and 115 is 15 % brighter, which keeps
        // Midlight between Button and Light.
        palette.setColor(group, QPalette::Light, raisedSurface().lighter(130));
        palette.setColor(group, QPalette::Midlight, raisedSurface().lighter(115));
        palette.setColor(group, QPalette::Mid, sheetBackground());
        palette.setColor(group, QPalette::Dark, nightBackground());
        palette.setColor(group, QPalette::Shadow, Qt::black);
    }
    // Disabled controls keep the normal window and base colours, but a button sinks from the
    // raised surface to the sheet colour and the text turns faint.
    palette.setColor(QPalette::Disabled, QPalette::Window, navyBackground());
    palette.setColor(QPalette::Disabled, QPalette::Base, sheetBackground());
    palette.setColor(QPalette::Disabled, QPalette::Button, sheetBackground());
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, faintText());
    }
    return palette;
}

// Fills numbered placeholders in two steps. The first arg() call passes nine strings, which
// replace %1 to %9, the lowest numbers present; %10 to %12 stay until the second call. A new
// placeholder must therefore take the next number, and its value the matching place in the calls,
// or the later colours shift to other rules. The rules for flat buttons follow the general ones so
// that they win for pressed and disabled buttons too.
QString styleSheet()
{
    // Sizes are in points, one point a pixel, as everywhere in the app.
    return QStringLiteral(R"(
QPushButton {
    color: %1;
    background-color: %2;
    border: none;
    border-radius: 12px;
    padding: 10px 16px;
}
QPushButton:pressed { background-color: %3; }
QPushButton:disabled { color: %4; background-color: %5; }
QPushButton:flat, QPushButton:flat:pressed, QPushButton:flat:disabled { background-color: transparent; }
QToolButton { color: %1; background: transparent; border: none; }

QTabBar { background-color: %6; border-top: 1px solid %7; }
QTabBar::tab { background: transparent; border: none; margin: 0; padding: 0; }

QScrollArea, QScrollArea > QWidget#qt_scrollarea_viewport { background: transparent; border: none; }

QScrollBar:vertical { background: transparent; width: 6px; margin: 2px 1px; }
QScrollBar:horizontal { background: transparent; height: 6px; margin: 1px 2px; }
QScrollBar::handle { background: %8; border-radius: 2px; }
QScrollBar::handle:vertical { min-height: 32px; }
QScrollBar::handle:horizontal { min-width: 32px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

QAbstractItemView {
    color: %1;
    background-color: %9;
    border: none;
    outline: 0;
    selection-color: %1;
    selection-background-color: %10;
}
QAbstractItemView::item:selected, QAbstractItemView::item:selected:active { color: %1; background-color: %10; }
QAbstractItemView::item:hover { background-color: %11; }
QHeaderView::section { color: %4; background-color: %9; border: none; padding: 4px 8px; }

QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QSpinBox {
    color: %1;
    background-color: %2;
    border: none;
    border-radius: 10px;
    padding: 6px 10px;
    selection-background-color: %12;
}
QComboBox QAbstractItemView { background-color: %9; }

QDialog, QMessageBox, QFileDialog { background-color: %9; }
QDialog QLabel, QMessageBox QLabel, QFileDialog QLabel { color: %1; background: transparent; }
QMessageBox QPushButton { min-width: 44px; min-height: 24px; }

QMenu { color: %1; background-color: %9; border: 1px solid %7; border-radius: 10px; padding: 6px 0; }
QMenu::item { padding: 8px 20px; }
QMenu::item:selected { background-color: %10; }

QToolTip { color: %1; background-color: %2; border: none; padding: 4px 8px; }
)")
        .arg(css(text()), css(raisedSurface()), css(raisedSurface().lighter(140)), css(faintText()),
             css(sheetBackground()), css(nightBackground()), css(separator()), css(withAlpha(text(), 0.35)),
             css(sheetBackground()))
        .arg(css(withAlpha(UIColor::pink(), 0.45)), css(withAlpha(text(), 0.08)), css(UIColor::pink()));
}

void install(QApplication& application)
{
    // Fusion draws from the palette alone, so no desktop theme shows through.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(palette());
    application.setStyleSheet(styleSheet());
    // The application owns the filter, so it lives as long as the dialogs it serves. Each call of
    // install() adds another filter, so one call at start-up is enough.
    application.installEventFilter(new DialogFitter(&application));
}

// Recolours by alpha alone: SourceIn keeps the fill only where the image has coverage, so a
// half-transparent edge pixel becomes the colour at half strength. An image without transparency
// becomes a plain rectangle of the colour.
QImage tinted(const QImage& templateImage, const QColor& color)
{
    if (templateImage.isNull()) {
        return {};
    }
    // The conversion makes a separate image to paint on, with an alpha channel even if the
    // template had none; the caller's image is not changed.
    QImage shape = templateImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&shape);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(shape.rect(), color);
    // Painting must be finished before the image is handed out.
    painter.end();
    return shape;
}

QIcon templateIcon(const QImage& templateImage, const QColor& color)
{
    const QImage shape = tinted(templateImage, color);
    // A null image gives an empty icon, which callers can test with isNull(), and never reaches
    // the pixmap conversion.
    return shape.isNull() ? QIcon() : QIcon(QPixmap::fromImage(shape));
}

// ---- The two-parent road's screens: their own colours and shapes ----

QColor cardText()
{
    return Qt::black;
}

QColor promptCard()
{
    return QColor::fromRgbF(0.78F, 0.80F, 0.86F);
}

QColor promptTitle()
{
    return QColor::fromRgbF(0.1F, 0.1F, 0.1F);
}

QColor promptBody()
{
    return QColor::fromRgbF(0.38F, 0.38F, 0.38F);
}

QColor promptButton()
{
    return QColor::fromRgbF(0.70F, 0.72F, 0.78F);
}

QColor promptButtonTitle()
{
    return QColor::fromRgbF(0.15F, 0.15F, 0.15F);
}

QColor revealCover()
{
    // withAlpha() wants a fraction, so 200 of 255 is divided out, about 78 %.
    return withAlpha(nightBackground(), 200 / 255.0);
}

QColor translucentWhite()
{
    return {255, 255, 255, 40};
}

void setBackground(QWidget& widget, const QBrush& fill, int cornerRadius, RoundedCorners corners,
                   const QMargins& padding)
{
    // The rule below selects by object name, so the name must be set before this call and must not
    // change afterwards. Without a name the selector would match nothing; children with other
    // names are not touched.
    Q_ASSERT(!widget.objectName().isEmpty());
    // A plain QWidget does not paint a style-sheet background unless this attribute is set.
    widget.setAttribute(Qt::WA_StyledBackground);
    // Padding only where asked: a padded label also indents its text.
    const QString paddingRule = padding.isNull() ? QString()
                                                 : QStringLiteral(" padding: %1px %2px %3px %4px;")
                                                       .arg(padding.top())
                                                       .arg(padding.right())
                                                       .arg(padding.bottom())
                                                       .arg(padding.left());
    // For a widget named "card" filled with sheetBackground() at radius 12 the sheet reads "#card
    // { background-color: rgba(16, 20, 55, 255); border-radius: 12px; }". Padding follows the
    // style-sheet order top, right, bottom, left, while the QMargins constructor starts at the
    // left.
    widget.setStyleSheet(QStringLiteral("#%1 { background-color: %2; %3%4 }")
                             .arg(widget.objectName(), cssFill(fill), cornerRule(cornerRadius, corners), paddingRule));
}

void setTextColor(QWidget& widget, const QBrush& color)
{
    QPalette palette = widget.palette();
    // Labels read WindowText, text fields Text and buttons ButtonText, so setting all three serves
    // each kind. No colour group is given, so the brush applies to every group, and a disabled
    // widget keeps this colour instead of the faint one.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setBrush(role, color);
    }
    widget.setPalette(palette);
}

void clearBackgrounds(QWidget& container)
{
    // Without a selector the rule reaches the container and its descendants. A descendant with a
    // sheet of its own, as setBackground() gives it, still wins.
    container.setStyleSheet(QStringLiteral("background: transparent;"));
}

// Overrides the application sheet's fills for hovered and selected rows, which would otherwise
// still show on the transparent list.
void setFramedSelection(QAbstractItemView& list, const QColor& frame, int cornerRadius)
{
    list.setStyleSheet(QStringLiteral("QAbstractItemView { background: transparent; outline: 0; }"
                                      "QAbstractItemView::item { border-radius: %1px; }"
                                      "QAbstractItemView::item:hover { background: transparent; }"
                                      "QAbstractItemView::item:selected { background: transparent;"
                                      " border: 2px solid %2; }")
                           .arg(cornerRadius)
                           .arg(css(frame)));
}

// The rules select QPushButton, so the look takes effect on that class and its subclasses. As the
// widget's own sheet wins over the application's, its plain rule also holds while pressed, and
// leaving out a pressed colour really keeps the normal one.
void setButtonLook(QAbstractButton& button, const ButtonLook& look)
{
    QString sheet = QStringLiteral("QPushButton { color: %1; background-color: %2; border: none; border-radius: %3px;"
                                   " padding: %4px %5px %6px %7px; }")
                        .arg(css(look.title), css(look.fill))
                        .arg(look.cornerRadius)
                        .arg(look.padding.top())
                        .arg(look.padding.right())
                        .arg(look.padding.bottom())
                        .arg(look.padding.left());
    // The pressed rule is written only if it has something to say, and each colour is added
    // separately, so one can change while the other stays.
    if (look.pressedTitle || look.pressedFill) {
        sheet += QStringLiteral(" QPushButton:pressed {");
        if (look.pressedTitle) {
            sheet += QStringLiteral(" color: %1;").arg(css(*look.pressedTitle));
        }
        if (look.pressedFill) {
            sheet += QStringLiteral(" background-color: %1;").arg(css(*look.pressedFill));
        }
        sheet += QStringLiteral(" }");
    }
    button.setStyleSheet(sheet);
}

} // namespace AppStyle
