#pragma once

#include <QString>

namespace Tour {

// Prepares this process to run the real application as the tour and the monkey do, before the QApplication:
// the offscreen platform with a screen larger than the window (so the window keeps the size it is given),
// `runtimeFolder` as the runtime folder, Qt's messages captured (Driver::takeMessages) and the application's
// own process preparation. False, with a line on the error channel, when the screen cannot be written.
bool prepareOffscreenProcess(const QString& runtimeFolder);

} // namespace Tour
