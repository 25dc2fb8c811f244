#pragma once

// The haptic patterns the screens play.
enum class HapticFeedback { light, medium, heavy, error, warning, success, selectionChanged, none };
