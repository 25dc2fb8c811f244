#pragma once

#include "TourDriver.h"

namespace Tour {

// Writes index.html in the tour folder: each state with its picture, violations and exemptions, then the
// pictures the walk produced; returns the summary printed at the end of the walk.
QString writeIndex(const Driver& driver);
// Violations, Qt warnings and walk errors together: what fails the tour, leaving out the violations of the
// checks named in `reportOnly`.
int failureCount(const Driver& driver, const QStringList& reportOnly = {});

} // namespace Tour
