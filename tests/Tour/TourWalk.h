#pragma once

#include "TourDriver.h"

namespace Tour {

// Walks the application from its first start through both roads, recording every screen state.
void walk(Driver& driver);

} // namespace Tour
