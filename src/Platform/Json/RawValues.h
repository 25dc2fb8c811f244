#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string_view>
#include <utility>

// The wire and storage values of an enumeration, declared once as a table:
//   template <> struct RawValues<Gender> {
//       static constexpr std::array entries{std::pair{Gender::boy, "boy"}, ...};
//   };
template <class Enum> struct RawValues;

template <class Enum>
concept HasRawValues = requires
{
    RawValues<Enum>::entries;
};

template <HasRawValues Enum> QString rawValue(Enum value)
{
    for (const auto& [candidate, raw] : RawValues<Enum>::entries) {
        if (candidate == value) {
            return QString::fromUtf8(raw);
        }
    }
    return {};
}

template <HasRawValues Enum> std::optional<Enum> fromRawValue(std::string_view raw)
{
    for (const auto& [candidate, text] : RawValues<Enum>::entries) {
        if (raw == text) {
            return candidate;
        }
    }
    return std::nullopt;
}

template <HasRawValues Enum> std::optional<Enum> fromRawValue(const QString& raw)
{
    return fromRawValue<Enum>(std::string_view(raw.toStdString()));
}

// Every case in declaration order.
template <HasRawValues Enum> constexpr auto allCases()
{
    std::array<Enum, RawValues<Enum>::entries.size()> cases{};
    for (std::size_t index = 0; index < cases.size(); ++index) {
        cases[index] = RawValues<Enum>::entries[index].first;
    }
    return cases;
}
