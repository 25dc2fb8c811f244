#pragma once

#include "HeldCallableFunctions.h"
#include "TourDriver.h"

namespace Tour {

// Walks the application from its first start through both roads, recording every screen state, with the
// window at `windowSize`. `functions` are the application's callable functions, held where an answer would
// replace a screen before its picture.
void walk(Driver& driver, HeldCallableFunctions& functions, QSize windowSize);

} // namespace Tour
