#pragma once

class QWidget;

namespace UIApplication {

// The window that has the keyboard focus (the key window), or none.
QWidget* firstKeyWindow();
// The part of a window's top that system bars cover; desktop windows have none.
inline int topSafeAreaInset()
{
    return 0;
}

} // namespace UIApplication
