#pragma once

#include <QString>

#include <nlohmann/json.hpp>

// Lets nlohmann::json take and give QString directly.
namespace nlohmann {
template <> struct adl_serializer<QString> {
    static void to_json(json& target, const QString& text) { target = text.toStdString(); }
    static void from_json(const json& source, QString& text)
    {
        text = QString::fromStdString(source.get<std::string>());
    }
};
} // namespace nlohmann
