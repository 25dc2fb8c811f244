/*
 * Names the ways storage access can fail and declares their localized text.
 */
#pragma once

#include <QString>

enum class StorageError { cannotReachURL, fileWithoutData };

QString localizedDescription(StorageError error);
