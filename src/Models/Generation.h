#pragma once

#include "Platform/Foundation/Date.h"
#include "Platform/Json/StrictJson.h"

#include <QString>

#include <optional>

// The state of a themed generation; read from documents, never written by the app.
enum class GenerationStatus { completed, pending, failed };

template <> struct RawValues<GenerationStatus> {
    static constexpr std::array entries{
        std::pair{GenerationStatus::completed, "completed"},
        std::pair{GenerationStatus::pending, "pending"},
        std::pair{GenerationStatus::failed, "failed"},
    };
};

// A themed generation (a document of "generations"). The app only reads these documents, or builds a
// provisional one from a themed generation call's answer while the document is being made.
struct Generation {
    std::optional<Date> createdAt; // none until the server has set its timestamp
    QString id;
    QString themeId;
    QString type; // the user's themed generations are those of type "theme"
    std::optional<QString> url;
    QString userId;
    GenerationStatus status = GenerationStatus::pending;

    static Generation fromJson(const JsonObject& object);

    friend bool operator==(const Generation&, const Generation&) = default;
};
