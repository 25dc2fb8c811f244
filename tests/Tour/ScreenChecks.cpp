/*
 * Judges the widgets a person can see in a window against a picture of that window. The walk over
 * the window and its descendants drops what is hidden, faded out or covered, then works out how
 * far the ancestors let each remaining widget show. Contrast is measured in the picture, while
 * fit, overlap, bounds and tap size come from the widgets' geometry, so the picture must match the
 * layout at the moment of the call. A finding becomes a violation, or an exemption when the
 * widget's state, an allowance or scrolling accounts for it.
 */
#include "ScreenChecks.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace ScreenChecks {

namespace {

constexpr QChar ellipsis(0x2026);
// Pixels the drawing must reach at its strongest, so a stray pixel of a neighbour does not count as text.
constexpr int drawingPixels = 6;
// A picture shown in a label is an icon up to this side; larger ones are photos and drawings.
constexpr int iconSide = 64;

// Undoes the sRGB transfer curve, so that luminance adds up linear light: 255 gives 1.0 and 128
// about 0.216, not 0.5.
double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(QColor colour)
{
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

// Multiplies the enabled opacity effects from the widget up to its window: a view at 0.5 inside
// another at 0.5 shows at 0.25. The window's own effect still counts; a parent beyond the window
// does not.
double effectiveOpacity(const QWidget* widget)
{
    double opacity = 1.0;
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(w->graphicsEffect());
            effect != nullptr && effect->isEnabled()) {
            opacity *= effect->opacity();
        }
        if (w->isWindow()) {
            break;
        }
    }
    return opacity;
}

// Layers that draw over a screen without hiding it: the confetti rain and anything faded out.
bool isSeeThrough(const QWidget* widget)
{
    // The confetti is recognised by its class name, so renaming that class would make the rain
    // count as covering whatever lies beneath it.
    return widget->inherits("ConfettiView") || effectiveOpacity(widget) < 0.05;
}

// The widget a person sees at `point` (in `top`'s coordinates), whether or not it takes the mouse.
QWidget* topmostAt(QWidget* top, QPoint point)
{
    QWidget* found = top;
    QPoint local = point;
    // Each pass goes down one level and keeps `local` in the coordinates of `found`. Once a child
    // takes the point its siblings are out of the running, so the search does not back up.
    for (bool descended = true; descended;) {
        descended = false;
        const QObjectList& children = found->children();
        // Later children are stacked above earlier ones, so walking backwards meets the uppermost
        // first.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            auto* child = qobject_cast<QWidget*>(*it);
            if (child == nullptr || child->isWindow() || !child->isVisible() || isSeeThrough(child) ||
                !child->geometry().contains(local)) {
                continue;
            }
            local -= child->pos();
            found = child;
            descended = true;
            break;
        }
    }
    return found;
}

bool isSeen(QWidget* widget, QWidget* top)
{
    if (widget == top) {
        return true;
    }
    // Samples the centre and the four quarter points; one uncovered point is enough. A widget 100
    // wide is tried at x = 25, 49 and 74. A hit on a descendant counts as well, since a container
    // is seen through what it holds. A point that an ancestor cuts off lands on some other widget,
    // so what is scrolled away does not count as seen.
    const QRect r = widget->rect();
    const std::array points{r.center(), QPoint(r.left() + r.width() / 4, r.top() + r.height() / 4),
                            QPoint(r.right() - r.width() / 4, r.top() + r.height() / 4),
                            QPoint(r.left() + r.width() / 4, r.bottom() - r.height() / 4),
                            QPoint(r.right() - r.width() / 4, r.bottom() - r.height() / 4)};
    return std::ranges::any_of(points, [&](QPoint p) {
        QWidget* hit = topmostAt(top, widget->mapTo(top, p));
        return hit == widget || widget->isAncestorOf(hit);
    });
}

QRect frameIn(const QWidget* widget, const QWidget* top)
{
    return QRect(widget->mapTo(top, QPoint(0, 0)), widget->size());
}

struct Clip {
    QRect visible;         // the widget's frame as its ancestors let it show
    bool scrolled = false; // a scroll area's viewport cut it: scrolled out of view, not cut
};

// Narrows the widget's frame by each ancestor below `top`. The edge of `top` itself does not
// narrow it, so check() can still compare the frame with the window's.
Clip clipByAncestors(const QWidget* widget, const QWidget* top)
{
    Clip clip{frameIn(widget, top)};
    if (widget->isWindow()) {
        return clip;
    }
    for (const QWidget* ancestor = widget->parentWidget(); ancestor != nullptr && ancestor != top;
         ancestor = ancestor->parentWidget()) {
        const QRect bounds = frameIn(ancestor, top);
        if (!bounds.contains(clip.visible)) {
            // The cutting ancestor belongs to a scroll area in three cases: it is the viewport,
            // whose parent is the area; it is the area itself; or it is the content widget, whose
            // grandparent is the area. For example, a row 100 high with its lower half below the
            // viewport keeps 50 visible and is marked as scrolled.
            const QWidget* area = ancestor->parentWidget();
            if (qobject_cast<const QAbstractScrollArea*>(area) != nullptr ||
                qobject_cast<const QAbstractScrollArea*>(ancestor) != nullptr ||
                (area != nullptr && qobject_cast<const QAbstractScrollArea*>(area->parentWidget()) != nullptr)) {
                clip.scrolled = true;
            }
        }
        clip.visible &= bounds;
    }
    return clip;
}

QString plainText(const QString& text, Qt::TextFormat format)
{
    // Markup has to go before the text is measured or quoted: "<b>Hi</b>" counts as "Hi".
    // Automatic format is settled by Qt's own guess, which labelTextFrame() repeats so that both
    // agree.
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument document;
        document.setHtml(text);
        return document.toPlainText();
    }
    return text;
}

QString shownText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return plainText(label->text(), label->textFormat());
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return edit->text();
    }
    if (const auto* textEdit = qobject_cast<const QTextEdit*>(widget)) {
        return textEdit->toPlainText();
    }
    if (const auto* progress = qobject_cast<const QProgressBar*>(widget)) {
        return progress->isTextVisible() ? progress->text() : QString();
    }
    // Other widgets can still take part by having a string property called "text"; without one
    // they count as showing no text.
    const QVariant text = widget->property("text");
    return text.typeId() == QMetaType::QString ? text.toString() : QString();
}

// A button with both text and an icon counts as text, not as an icon. Label pictures are measured
// in logical pixels, so one of 128 pixels at a device ratio of 2 is 64 wide and still an icon.
bool showsIcon(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text().isEmpty() && !button->icon().isNull();
    }
    if (widget->inherits("QvImageView")) {
        return std::max(widget->width(), widget->height()) <= iconSide;
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        const QPixmap pixmap = label->pixmap();
        return label->text().isEmpty() && !pixmap.isNull() &&
               std::max(pixmap.width(), pixmap.height()) / pixmap.devicePixelRatio() <= iconSide;
    }
    return false;
}

// What counts as a control is marked with its whole rectangle for the overlap check and, while
// enabled, must also pass the bounds and tap checks.
bool isControl(const QWidget* widget)
{
    // A scroll bar shows where the content is; the content itself takes the drag.
    return qobject_cast<const QAbstractButton*>(widget) != nullptr ||
           qobject_cast<const QLineEdit*>(widget) != nullptr || qobject_cast<const QComboBox*>(widget) != nullptr ||
           (qobject_cast<const QAbstractSlider*>(widget) != nullptr &&
            qobject_cast<const QScrollBar*>(widget) == nullptr) ||
           widget->inherits("BrowseCelebritiesCollectionViewCell");
}

// Where a label's text lies in the label, or nothing when the text does not fit its frame.
std::optional<QRect> labelTextFrame(const QLabel* label, const QString& text)
{
    // The label's margin is not part of its contents rectangle, so it is taken off here.
    QRect contents =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    QSize needed;
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        // A width of -1 lays the document out without wrapping, so its ideal width is the full
        // length of the longest line.
        document.setTextWidth(label->wordWrap() ? contents.width() : -1);
        needed = QSize(int(std::ceil(document.idealWidth())), int(std::ceil(document.size().height())));
    } else {
        const QFontMetrics metrics(label->font());
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        // The bounds of 1 << 20 stand for no limit: only a wrapping label is held to its width,
        // and the height can grow to whatever the lines need.
        needed = metrics.boundingRect(QRect(0, 0, label->wordWrap() ? contents.width() : 1 << 20, 1 << 20), flags, text)
                     .size();
    }
    // One pixel of slack absorbs rounding: text 101 wide fits contents of 100, text 102 wide does
    // not.
    if (needed.width() > contents.width() + 1 || needed.height() > contents.height() + 1) {
        return std::nullopt;
    }
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(), needed, contents);
}

// Measures the text as a single line, with the icon and a gap of 4 beside it: text 60 wide and an
// icon of 20 need 84. The frame returned covers both, centred in the button.
std::optional<QRect> buttonTextFrame(const QAbstractButton* button, const QString& text)
{
    const QFontMetrics metrics(button->font());
    const int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    const QSize needed(metrics.horizontalAdvance(text) + iconWidth, metrics.height());
    if (needed.width() > button->width() || needed.height() > button->height() + 1) {
        return std::nullopt;
    }
    return QStyle::alignedRect(button->layoutDirection(), Qt::AlignCenter, needed, button->rect());
}

} // namespace

double contrastRatio(QColor a, QColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Finds the background as the commonest colour in the frame, then how strongly the drawing stands
// out from it. The frame is used directly as pixel coordinates, so it must be in the picture's
// scale.
Contrast drawingContrast(const QImage& capture, const QRect& frame)
{
    const QRect area = frame & capture.rect();
    // Past this test the area holds at least one pixel, which the search for the fullest bin and
    // the rank below both rely on.
    if (area.isEmpty()) {
        return {};
    }
    // The background: the most common colour, counted at 4 bits a channel and averaged inside its bin.
    struct Bin {
        int count = 0;
        long r = 0, g = 0, b = 0;
    };
    std::unordered_map<int, Bin> bins;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = capture.pixel(x, y);
            // Four bits of each channel side by side make the key: (255, 128, 16) becomes 15, 8
            // and 1, or 0xF81. Slightly different shades of one background thus share a bin.
            Bin& bin = bins[((qRed(p) >> 4) << 8) | ((qGreen(p) >> 4) << 4) | (qBlue(p) >> 4)];
            ++bin.count;
            bin.r += qRed(p);
            bin.g += qGreen(p);
            bin.b += qBlue(p);
        }
    }
    const Bin& common =
        std::ranges::max_element(bins, {}, [](const auto& entry) { return entry.second.count; })->second;
    const QColor background(int(common.r / common.count), int(common.g / common.count), int(common.b / common.count));
    std::vector<double> contrasts;
    contrasts.reserve(size_t(area.width()) * size_t(area.height()));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            contrasts.push_back(contrastRatio(QColor(capture.pixel(x, y)), background));
        }
    }
    // Takes the sixth strongest contrast, not the strongest: five stray pixels at 21:1 with the
    // sixth at 3:1 give 3:1. An area of fewer than six pixels falls back to its weakest one.
    const size_t rank = std::min(contrasts.size(), size_t(drawingPixels)) - 1;
    std::nth_element(contrasts.begin(), contrasts.begin() + long(rank), contrasts.end(), std::greater<>());
    return {contrasts[rank], background};
}

// Measures the text against what lies right beside its strokes, where drawingContrast() knows a
// single background for the whole frame. Returns nothing when too few or too many pixels have the
// text colour to tell strokes apart.
std::optional<double> textSurroundContrast(const QImage& capture, const QRect& frame, QColor textColour)
{
    const QRect area = frame & capture.rect();
    // A pixel this close to the text colour is the text's own; the background a stroke stands against lies
    // a few pixels away in one of the eight directions, past the stroke's width and its antialiased edge.
    constexpr double strokeLikeness = 1.25;
    constexpr int reach = 4;
    const auto contrastAt = [&](int x, int y) { return contrastRatio(QColor(capture.pixel(x, y)), textColour); };
    std::vector<double> standing;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (contrastAt(x, y) >= strokeLikeness) {
                continue;
            }
            // Starting at 1, equal colours, a stroke pixel with no neighbour that stands out
            // counts as unreadable.
            double best = 1.0;
            // Stepping by `reach` visits the offsets -4, 0 and 4, so the pixel itself and its
            // eight neighbours at that distance. Neighbours outside the frame are left out.
            for (int dy = -reach; dy <= reach; dy += reach) {
                for (int dx = -reach; dx <= reach; dx += reach) {
                    if (area.contains(x + dx, y + dy)) {
                        best = std::max(best, contrastAt(x + dx, y + dy));
                    }
                }
            }
            standing.push_back(best);
        }
    }
    // Most of the frame in the text colour: that colour is what the text is drawn on, not the text's.
    if (standing.size() < size_t(drawingPixels) || standing.size() * 2 > size_t(area.width()) * size_t(area.height())) {
        return std::nullopt;
    }
    // The lower quartile: of 200 stroke pixels, the one at index 50 in ascending order. Text that
    // fades into its surroundings along more than a quarter of its strokes is thus caught, while a
    // few bad pixels are forgiven.
    const auto quarter = standing.begin() + long(standing.size() / 4);
    std::nth_element(standing.begin(), quarter, standing.end());
    return *quarter;
}

// The same tests that check() uses to pick its widgets, with the cheap ones first because the last
// one searches the widget tree.
bool isShown(QWidget* widget)
{
    return widget->isVisible() && widget->width() > 0 && widget->height() > 0 && !isSeeThrough(widget) &&
           isSeen(widget, widget->window());
}

QString describe(const QWidget* widget, const QWidget* window)
{
    QString text = shownText(widget).simplified();
    // Text of 41 characters or more is cut to 39 and the ellipsis, 40 in all.
    if (text.size() > 40) {
        text = text.left(39) + ellipsis;
    }
    const QRect frame = frameIn(widget, window);
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) {
        name += QLatin1Char('#') + widget->objectName();
    }
    if (!text.isEmpty()) {
        name += QStringLiteral(" \"%1\"").arg(text);
    }
    // Gives, for example, QLabel#title "Hello" 120x24+16+40. The numbers are filled in before the
    // name is joined on, so a percent sign in the widget's text is not taken for a placeholder.
    return name + QStringLiteral(" %1x%2+%3+%4").arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y());
}

namespace {

bool liesInside(const QWidget* widget, const QString& classOrName)
{
    // Starts at the parent, so the widget's own class and name do not count.
    for (const QWidget* w = widget->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (w->inherits(classOrName.toLatin1().constData()) || w->objectName() == classOrName) {
            return true;
        }
    }
    return false;
}

// Within the spread of the background's 4-bit bin.
bool sameColour(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 16 && std::abs(a.green() - b.green()) <= 16 &&
           std::abs(a.blue() - b.blue()) <= 16;
}

bool sizeMatches(const Allowance& allowance, const QWidget* widget)
{
    // An allowance with an empty size fits any widget; otherwise each side may differ by one
    // pixel, so 44 x 30 also covers 45 x 29.
    return allowance.size.isEmpty() || (std::abs(allowance.size.width() - widget->width()) <= 1 &&
                                        std::abs(allowance.size.height() - widget->height()) <= 1);
}

const Allowance* allowanceFor(const std::vector<Allowance>& allowances, const QWidget* widget, const char* check,
                              std::optional<QColor> background = std::nullopt)
{
    // A widget without a name is looked up by its parent's, so a nameless label can be allowed
    // through the view that holds it.
    const QWidget* named = widget;
    if (widget->objectName().isEmpty() && widget->parentWidget() != nullptr) {
        named = widget->parentWidget();
    }
    // The first allowance to meet every condition wins. Its size matters for "tap" alone, and one
    // that names a background does not match when the caller passes none. The pointer returned
    // leads into the caller's list and lasts no longer than that.
    const auto found = std::ranges::find_if(allowances, [&](const Allowance& allowance) {
        return allowance.check == QLatin1String(check) &&
               (allowance.objectName == Allowance::anyName || allowance.objectName == named->objectName()) &&
               liesInside(widget, allowance.inside) &&
               (allowance.check != QLatin1String("tap") || sizeMatches(allowance, widget)) &&
               (!allowance.background || (background && sameColour(*allowance.background, *background)));
    });
    return found != allowances.end() ? &*found : nullptr;
}

// A fade under way: what it shows is half of two states, so its colours are checked once it has ended.
bool isFading(const QWidget* widget)
{
    // Looks for a running opacity animation among the direct children of the widget and of each
    // ancestor up to the window, so the fade of an enclosing view covers what it holds.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        for (const auto* animation : w->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly)) {
            if (animation->state() == QAbstractAnimation::Running && animation->propertyName() == "opacity") {
                return true;
            }
        }
        if (w->isWindow()) {
            break;
        }
    }
    return false;
}

// Where a widget draws what a person reads or taps: a label's text where it lies, the whole of a control or
// an icon. Nothing for a widget that only lays out or fills its background.
std::optional<QRect> markFrame(const QWidget* widget, const QString& text, bool drawsIcon)
{
    // The frame is in the widget's own coordinates. A label whose text does not fit gets its whole
    // rectangle, so it still takes part in the overlap check.
    if (isControl(widget) || drawsIcon) {
        return widget->rect();
    }
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return labelTextFrame(label, text).value_or(widget->rect());
    }
    return widget->rect();
}

struct Mark {
    QWidget* widget;
    QRect frame; // in the window, as far as the enclosing views show it
};

// The scroll area that can move the widget: content under a view that floats over the area (a button pinned
// to the page's foot) scrolls clear of it.
const QAbstractScrollArea* scrollingArea(const QWidget* widget)
{
    // Areas with nothing to scroll in either direction are passed over, because they cannot move
    // the widget.
    for (const QWidget* w = widget->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w);
            area != nullptr &&
            (area->verticalScrollBar()->maximum() > 0 || area->horizontalScrollBar()->maximum() > 0)) {
            return area;
        }
    }
    return nullptr;
}

bool scrollsClearOf(const QWidget* widget, const QWidget* other)
{
    // If the other widget is inside the same area it moves along, and scrolling would not part the
    // two.
    const QAbstractScrollArea* area = scrollingArea(widget);
    return area != nullptr && !area->isAncestorOf(other);
}

// A sliver of shared edge is how neighbours touch; more than this on both sides is one drawn over the other.
constexpr int overlapSide = 3;

} // namespace

Result check(QWidget* window, const QImage& capture, const QRect& windowFrame, const std::vector<Allowance>& allowances)
{
    Result result;
    auto report = [&](std::vector<Finding>& list, const QWidget* widget, const char* check, const QString& detail) {
        list.push_back({QString::fromLatin1(check), describe(widget, window), detail});
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // The search returns descendants only, so the window is added by hand. It also reaches into
    // child windows, whose widgets the test on window() below leaves out.
    widgets.prepend(window);
    std::vector<Mark> marks;
    for (QWidget* widget : widgets) {
        if (!widget->isVisible() || widget->window() != window || widget->width() <= 0 || widget->height() <= 0 ||
            isSeeThrough(widget) || !isSeen(widget, window)) {
            continue;
        }
        ++result.widgetsChecked;
        const Clip clip = clipByAncestors(widget, window);
        const QString text = shownText(widget);
        const bool drawsSomething = !text.trimmed().isEmpty() || showsIcon(widget);

        // A view the scroll area shows only in part is checked when it is scrolled into view.
        const bool partlyScrolledOut = clip.scrolled && clip.visible != frameIn(widget, window);
        if (drawsSomething && !partlyScrolledOut) {
            const auto* edit = qobject_cast<const QLineEdit*>(widget);
            const Contrast contrast = drawingContrast(capture, clip.visible);
            // The order decides the outcome: a disabled, fading or allowed widget is recorded as
            // exempt whatever its contrast, and only the others are held to the minimum.
            if (!widget->isEnabled()) {
                report(result.exemptions, widget, "contrast", QStringLiteral("disabled: drawn faint on purpose"));
            } else if (isFading(widget)) {
                report(result.exemptions, widget, "contrast", QStringLiteral("fading: checked once the fade ends"));
            } else if (const Allowance* faint = allowanceFor(allowances, widget, "contrast", contrast.background)) {
                report(result.exemptions, widget, "contrast", faint->reason);
            } else if (contrast.ratio < minimumContrast) {
                report(result.violations, widget, "contrast",
                       QStringLiteral("%1:1 against its background %2")
                           .arg(contrast.ratio, 0, 'f', 2)
                           .arg(contrast.background.name(QColor::HexRgb).toUpper()));
            } else if (const std::optional<double> around =
                           qobject_cast<const QLabel*>(widget) != nullptr && !text.trimmed().isEmpty()
                               ? textSurroundContrast(capture, clip.visible,
                                                      widget->palette().color(widget->foregroundRole()))
                               : std::nullopt;
                       around && *around < minimumContrast) {
                // Reached when the strongest pixels stand out well from the commonest colour but
                // the letters lie on something else, such as a caption running across a picture.
                report(result.violations, widget, "contrast",
                       QStringLiteral("the text stands out %1:1 from what lies around its strokes")
                           .arg(*around, 0, 'f', 2));
            }
            if (edit != nullptr && edit->text().isEmpty() && !edit->placeholderText().isEmpty()) {
                report(result.exemptions, widget, "contrast", QStringLiteral("placeholder: drawn faint on purpose"));
            }
        }

        // Text that contains an ellipsis is taken as shortened on purpose. Widgets cut by a scroll
        // area are skipped, because scrolling can bring the rest into view.
        if (!text.trimmed().isEmpty() && !text.contains(ellipsis) && !clip.scrolled) {
            std::optional<QRect> textFrame = widget->rect();
            if (const auto* label = qobject_cast<const QLabel*>(widget)) {
                textFrame = labelTextFrame(label, text);
            } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
                textFrame = buttonTextFrame(button, text);
            }
            if (!textFrame) {
                report(result.violations, widget, "cut", QStringLiteral("the text does not fit its frame"));
            } else if (const QRect shown = (*textFrame & widget->rect()).translated(frameIn(widget, window).topLeft());
                       !clip.visible.contains(shown)) {
                // The text frame was first trimmed to the widget, so the pixel of slack granted
                // when measuring does not count as cut; what remains must lie within what the
                // ancestors show.
                const QRect& v = clip.visible;
                report(result.violations, widget, "cut",
                       QStringLiteral("the text at %1x%2+%3+%4 shows only at %5x%6+%7+%8 in its enclosing views")
                           .arg(shown.width())
                           .arg(shown.height())
                           .arg(shown.x())
                           .arg(shown.y())
                           .arg(v.width())
                           .arg(v.height())
                           .arg(v.x())
                           .arg(v.y()));
            }
        }

        if (const std::optional<QRect> mark = markFrame(widget, text, showsIcon(widget)); mark && !clip.scrolled) {
            const QRect frame = mark->translated(frameIn(widget, window).topLeft()) & clip.visible;
            // Comparing with earlier marks alone meets each pair once, and the later widget
            // carries the finding.
            for (const Mark& earlier : marks) {
                const QRect shared = frame & earlier.frame;
                // Both sides must reach three pixels: a shared strip of 2 x 50 passes, a patch of
                // 3 x 3 counts. A widget and its own ancestor overlap by nature and are left out.
                if (shared.width() < overlapSide || shared.height() < overlapSide ||
                    earlier.widget->isAncestorOf(widget) || widget->isAncestorOf(earlier.widget)) {
                    continue;
                }
                // It is enough that one of the two can scroll away from the other, as with a list
                // under a pinned button.
                if (scrollsClearOf(widget, earlier.widget) || scrollsClearOf(earlier.widget, widget)) {
                    report(result.exemptions, widget, "overlap",
                           QStringLiteral("over %1 only until the page is scrolled")
                               .arg(describe(earlier.widget, window)));
                } else {
                    report(result.violations, widget, "overlap",
                           QStringLiteral("lies over %1 by %2 x %3")
                               .arg(describe(earlier.widget, window))
                               .arg(shared.width())
                               .arg(shared.height()));
                }
            }
            // Added after the comparison, so a widget does not meet its own mark.
            marks.push_back({widget, frame});
        }

        const bool control = isControl(widget) && widget->isEnabled();
        if (control && !(windowFrame.contains(clip.visible))) {
            // What is reported is the frame after the ancestors' clipping, so a control whose
            // overhang is already hidden by its container is not named here.
            const QRect r = clip.visible;
            report(result.violations, widget, "bounds",
                   QStringLiteral("shows at %1x%2+%3+%4, outside the window")
                       .arg(r.width())
                       .arg(r.height())
                       .arg(r.x())
                       .arg(r.y()));
        }
        // One short side is enough: the full size of the widget counts here, not the part its
        // ancestors let show.
        if (control && (widget->width() < minimumTapSide || widget->height() < minimumTapSide)) {
            if (const Allowance* given = allowanceFor(allowances, widget, "tap")) {
                report(result.exemptions, widget, "tap", given->reason);
            } else {
                report(result.violations, widget, "tap",
                       QStringLiteral("%1 x %2, under %3 x %3")
                           .arg(widget->width())
                           .arg(widget->height())
                           .arg(minimumTapSide));
            }
        }
        // A tab bar is no control by isControl(), so its tabs are measured one by one. Allowances
        // are not consulted, and the report counts tabs from 0.
        if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                const QRect tab = tabs->tabRect(i);
                if (tab.width() < minimumTapSide || tab.height() < minimumTapSide) {
                    report(result.violations, widget, "tap",
                           QStringLiteral("tab %1 is %2 x %3").arg(i).arg(tab.width()).arg(tab.height()));
                }
            }
        }
    }
    return result;
}

} // namespace ScreenChecks
