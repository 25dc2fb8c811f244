#pragma once

class ViewController;

// The screen on top: from `root`, follows presented screens, the visible screen of a navigation stack,
// the selected tab and the routed child of the launch root.
ViewController* topViewController(ViewController* root);
// Whether the screen on top accepts an interstitial ad: every one but the generating and welcome screens;
// without a window everything accepts.
bool topScreenAcceptsAd(ViewController* root);
