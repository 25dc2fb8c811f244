#pragma once

#include "Platform/Foundation/Date.h"

#include <nlohmann/json.hpp>

#include <optional>

// Document fields are JSON trees in which a timestamp is the object {"$timestamp": microseconds since
// 1970} and a write may ask for the server's time with {"$serverTimestamp": true}.
namespace DocumentValue {

nlohmann::json timestamp(Date date);
nlohmann::json serverTimestamp();
bool isTimestamp(const nlohmann::json& value);
bool isServerTimestamp(const nlohmann::json& value);
std::optional<Date> timestampValue(const nlohmann::json& value);

// Replaces every server-timestamp request in `fields` by `now`.
nlohmann::json resolvingServerTimestamps(nlohmann::json fields, Date now);

// The database's order of values: null first, then booleans, numbers, timestamps, strings, then the
// rest. Returns <0, 0 or >0.
int compare(const nlohmann::json& left, const nlohmann::json& right);

} // namespace DocumentValue
