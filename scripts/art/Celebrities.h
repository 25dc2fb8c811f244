#pragma once

#include "Portrait.h"

#include <vector>

// The bundled celebrity catalogue: people of our own invention, each drawn from its look.
struct DrawnCelebrity {
    QString name;
    QString description;
    PortraitLook look;
    double aestheticScore;
    // A second picture, the first one then a plainer variant with a lower score.
    bool twoPictures = false;
};

std::vector<DrawnCelebrity> drawnCelebrities();
