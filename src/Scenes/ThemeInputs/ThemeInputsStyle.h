#pragma once

#include <QColor>

class QAbstractButton;
class QWidget;

// The colours and the close button the theme input screens share.
namespace ThemeInputsStyle {

inline const QColor cardBackground{16, 20, 55};
inline const QColor previewBackground{7, 10, 37};
inline const QColor translucentWhite{255, 255, 255, 26};

// A flat button showing the "xmark" symbol in `color`, `side` points square.
QAbstractButton* makeCloseButton(QWidget* parent, const QColor& color, int side);

} // namespace ThemeInputsStyle
