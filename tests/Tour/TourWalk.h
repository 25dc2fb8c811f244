#pragma once

#include "HeldCallableFunctions.h"
#include "TourDriver.h"

namespace Tour {

// Walks the application from its first start through both roads, recording every screen state. `functions`
// are the application's callable functions, held where an answer would replace a screen before its picture.
void walk(Driver& driver, HeldCallableFunctions& functions);

} // namespace Tour
