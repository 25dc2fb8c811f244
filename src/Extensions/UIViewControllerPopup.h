#pragma once

#include "UIComponents/Popup/QvPopupViewModel.h"

class ViewController;

namespace UIViewController {

// Presents a popup over the whole of the presenter's screen with a cross-dissolve, on a later turn of the
// main queue. May be called from any thread; the caller waits for nothing.
void presentPopup(ViewController& presenter, QvPopupViewModel viewModel);

} // namespace UIViewController
