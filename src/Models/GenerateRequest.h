#pragma once

#include "Models/Gender.h"
#include "Platform/Device/Console.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// The request data of "Generate" (the boy and girl variants).
struct GenerateRequest {
    static constexpr auto functionName = "Generate";
    static constexpr int age = 4;
    // The remote-configuration key whose value is sent as "model".
    static constexpr auto modelConfigKey = "backend_ml_model_name";

    QByteArray pictureA; // the first parent's prepared JPEG picture
    QByteArray pictureB;
    Gender gender = Gender::boy; // boy or girl
    QString model;
    std::optional<QString> pictureADescription; // plain text; sent base64-encoded
    std::optional<QString> pictureBDescription;

    // The string-keyed data; a description without a lossless UTF-8 form is printed and sent as null.
    nlohmann::json data(Console& console) const;

    // The base64 text of the description's UTF-8 bytes, or none when it has no lossless UTF-8 form.
    static std::optional<QString> encodedDescription(const QString& description, Console& console);
};

// The request data of "GenerateFamily" (the boyandfamily and girlandfamily variants); every value is text.
struct GenerateFamilyRequest {
    static constexpr auto functionName = "GenerateFamily";
    // The remote-configuration key whose value is sent as "specialEvent" when it is not empty.
    static constexpr auto specialEventConfigKey = "special_event_name";

    QByteArray pictureA;
    QByteArray pictureB;
    // The bytes of the existing baby's picture of the base variant; empty when there is none or it cannot
    // be read.
    QByteArray existingBabyPicture;
    Gender gender = Gender::boyandfamily; // boyandfamily or girlandfamily
    QString specialEvent;

    nlohmann::json data() const;
};
