/*
 * Builds, recognises, resolves and orders the one-key JSON objects that stand for dates in
 * document fields. The marker keys are shared between the builders and the shape tests, so what
 * timestamp writes is what isTimestamp accepts. timestampValue and compare read a count only after
 * that test has passed, and resolvingServerTimestamps turns requests into plain timestamps.
 */
#include "Platform/Backend/DocumentValue.h"

#include <utility>

namespace {

constexpr auto timestampKey = "$timestamp";
constexpr auto serverTimestampKey = "$serverTimestamp";

// A timestamp is itself an object, so it must be tested before the fallback. Rank 5 takes arrays
// and all other objects, a server-timestamp request among them.
int rank(const nlohmann::json& value)
{
    if (value.is_null()) {
        return 0;
    }
    if (value.is_boolean()) {
        return 1;
    }
    if (value.is_number()) {
        return 2;
    }
    if (DocumentValue::isTimestamp(value)) {
        return 3;
    }
    if (value.is_string()) {
        return 4;
    }
    return 5;
}

template <class T> int threeWay(const T& left, const T& right)
{
    return left < right ? -1 : (right < left ? 1 : 0);
}

} // namespace

namespace DocumentValue {

nlohmann::json timestamp(Date date)
{
    return {{timestampKey, date.time_since_epoch().count()}};
}

nlohmann::json serverTimestamp()
{
    return {{serverTimestampKey, true}};
}

// The marker must be the only key: {"$timestamp": 5, "x": 1} is an ordinary object. A fractional
// count is refused too.
bool isTimestamp(const nlohmann::json& value)
{
    if (!value.is_object() || value.size() != 1 || !value.contains(timestampKey)) {
        return false;
    }
    // An unsigned count above the signed range would wrap to a date before 1970: it is no timestamp.
    const nlohmann::json& micros = value[timestampKey];
    return micros.is_number_integer() &&
           (!micros.is_number_unsigned() || std::in_range<std::int64_t>(micros.get<std::uint64_t>()));
}

bool isServerTimestamp(const nlohmann::json& value)
{
    return value.is_object() && value.size() == 1 && value.contains(serverTimestampKey);
}

std::optional<Date> timestampValue(const nlohmann::json& value)
{
    if (!isTimestamp(value)) {
        return std::nullopt;
    }
    return Date{std::chrono::microseconds{value[timestampKey].get<std::int64_t>()}};
}

// Walks the tree depth first, rebuilding each child in place. All requests in one call get the
// same `now`, and a request at the root is replaced as well.
nlohmann::json resolvingServerTimestamps(nlohmann::json fields, Date now)
{
    if (isServerTimestamp(fields)) {
        return timestamp(now);
    }
    if (fields.is_object() || fields.is_array()) {
        for (auto& child : fields) {
            child = resolvingServerTimestamps(std::move(child), now);
        }
    }
    return fields;
}

int compare(const nlohmann::json& left, const nlohmann::json& right)
{
    const int leftRank = rank(left);
    const int rightRank = rank(right);
    if (leftRank != rightRank) {
        return threeWay(leftRank, rightRank);
    }
    switch (leftRank) {
    case 1:
        return threeWay(left.get<bool>(), right.get<bool>());
    case 2:
        // Integers and fractions meet on one scale, so 1 and 1.0 are equal.
        return threeWay(left.get<double>(), right.get<double>());
    case 3:
        // Equal ranks of 3 mean isTimestamp held for both sides, so neither optional is empty.
        return threeWay(*timestampValue(left), *timestampValue(right));
    case 4:
        return threeWay(left.get_ref<const std::string&>(), right.get_ref<const std::string&>());
    case 5:
        // Arrays and objects compare by their JSON text, character by character: [10] comes before
        // [9].
        return threeWay(left.dump(), right.dump());
    default:
        return 0;
    }
}

} // namespace DocumentValue
