#pragma once

#include <QString>

// The catalogue server answered with a failure whose body is text.
enum class CelebritiesError { getCelebrities };

QString localizedDescription(CelebritiesError error);
