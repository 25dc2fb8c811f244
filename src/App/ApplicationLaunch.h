#pragma once

#include "App/AppDelegate.h"

#include <QApplication>

#include <memory>

// Sets what Qt reads before the QApplication exists.
void prepareApplicationProcess();
// Names the application, builds the delegate over the installed platform set and runs the launch
// sequence; the returned delegate lives as long as the application runs.
std::shared_ptr<AppDelegate> launchApplication(QApplication& application);
