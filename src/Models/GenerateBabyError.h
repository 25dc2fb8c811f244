#pragma once

#include <QString>

// The errors of a two-parent generation.
enum class GenerateBabyError {
    cannotGenerate,
    downloadFailed,    // the media of the result cannot be made
    defaultPathsEmpty, // a stored result has no video for its variant
};

QString localizedDescription(GenerateBabyError error);
