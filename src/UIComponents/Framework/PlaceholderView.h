#pragma once

#include <QString>

class QWidget;

// A plain view naming a screen whose content is not built yet.
QWidget* makePlaceholderView(const QString& screenName);
