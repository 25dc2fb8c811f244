#pragma once

#include <QString>

// The error of the celebrity catalogue download.
enum class APIRequestError { cannotDecode };

QString localizedDescription(APIRequestError error);
