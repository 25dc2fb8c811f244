#pragma once

#include "Platform/LocalBackend/LocalCallableFunctions.h"

#include <QImage>

// "GetImageDescription": a short description of a picture (its shape, light and tones), answered as the
// base64 text of its UTF-8 bytes.
class GetImageDescriptionFunction {
public:
    static constexpr auto name = "GetImageDescription";

    std::expected<nlohmann::json, BackendError> operator()(const LocalCallableFunctions::CallContext& context,
                                                           const nlohmann::json& data) const;

    static QString describe(const QImage& picture);
};
