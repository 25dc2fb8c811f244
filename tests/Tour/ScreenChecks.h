#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

// What the tour checks on every visible widget of a screen state, as a person would see it.
namespace ScreenChecks {

inline constexpr double minimumContrast = 3.0;
inline constexpr int minimumTapSide = 44;

struct Finding {
    QString check;  // "contrast", "cut", "overlap", "bounds", "tap"
    QString widget; // class, object name, text and frame in the window
    QString detail;
};

// A widget the screen draws on purpose below a check's minimum: a control at the smaller size its screen
// gives it ("tap"), or a drawing its screen makes faint ("contrast").
struct Allowance {
    static inline const QString anyName = QStringLiteral("*");

    QString check;
    QString objectName; // the widget's, or its enclosing button's for an icon inside it; `anyName` for all
    QString inside;     // the class or object name of a view the widget lies inside
    QSize size;         // for "tap": the size the screen gives; empty: the sizes of the view it lies inside
    QString reason;
    // For "contrast": the allowance holds only on this background, the colour its screen gives.
    std::optional<QColor> background = std::nullopt;
};

struct Result {
    std::vector<Finding> violations;
    // Widgets the checks pass over on purpose, with the reason (disabled, drawn faint, a given smaller size).
    std::vector<Finding> exemptions;
    int widgetsChecked = 0;
};

// WCAG contrast ratio of two opaque colours, 1 to 21.
double contrastRatio(QColor a, QColor b);

struct Contrast {
    double ratio = 0.0;
    QColor background;
};
// The contrast of a widget's drawing (text or icon) against its background in a capture of its window:
// the background is the most common colour in the widget's visible frame, the drawing the colour that
// differs most from it in at least a few pixels.
Contrast drawingContrast(const QImage& capture, const QRect& frame);
// The contrast of text drawn in `textColour` against what lies right around its strokes: over a picture or
// a glow the background differs from glyph to glyph, and the text must stand out from each part. Each
// stroke pixel counts what it stands out from most nearby; the figure is the quarter that stands out least.
// None when the frame shows (almost) no pixel of that colour, or mostly that colour.
std::optional<double> textSurroundContrast(const QImage& capture, const QRect& frame, QColor textColour);

// Checks every visible widget of `window` (a top-level widget) against its capture; `windowFrame` is the
// app's window in the same coordinates as `window`'s own, so dialogs are checked against it too.
Result check(QWidget* window, const QImage& capture, const QRect& windowFrame,
             const std::vector<Allowance>& allowances);

// Whether a person sees the widget: shown, not faded out, and not covered by another view at its middle
// or inner corners.
bool isShown(QWidget* widget);

// "QPushButton#closeButton "x" 24x24+350+20".
QString describe(const QWidget* widget, const QWidget* window);

} // namespace ScreenChecks
