#pragma once

#include "Platform/Json/RawValues.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// A picture the user accepted as a parent, or a celebrity that became one. Stored in the object database;
// `rowId` is set once it is stored. Two parents with equal fields are two entries.
struct SelectedParent {
    // The carousel a parent belongs to.
    enum class ParentSection { top, bottom };
    // The kind of parent.
    enum class ParentType { celebrity, importedPicture };

    std::optional<std::int64_t> rowId{};
    QByteArray picture;
    std::optional<QString> imgDescription{};
    std::optional<QString> license{};
    QString parentSectionValue;
    QString parentTypeValue;

    friend bool operator==(const SelectedParent&, const SelectedParent&) = default;
};

template <> struct RawValues<SelectedParent::ParentSection> {
    static constexpr std::array entries{std::pair{SelectedParent::ParentSection::top, "top"},
                                        std::pair{SelectedParent::ParentSection::bottom, "bottom"}};
};

template <> struct RawValues<SelectedParent::ParentType> {
    static constexpr std::array entries{std::pair{SelectedParent::ParentType::celebrity, "celebrity"},
                                        std::pair{SelectedParent::ParentType::importedPicture, "importedPicture"}};
};
