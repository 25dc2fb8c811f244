#pragma once

#include "Models/SelectedParent.h"
#include "Platform/Json/RawValues.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// What the two carousels of the choose-parents screen show: for each parent its last imported picture and
// its last stored celebrity, photo first.
struct ParentOptionsUI {
    enum class ParentType { celebrity, photo };

    struct ParentOption {
        std::optional<QByteArray> picture{};
        ParentType type = ParentType::photo;
        std::optional<QString> description{};
        // Only a celebrity picture carries a licence line.
        std::optional<QString> license{};

        friend bool operator==(const ParentOption&, const ParentOption&) = default;
    };

    std::vector<ParentOption> top;
    std::vector<ParentOption> bottom;

    // The localisation key of a type's title.
    static QString title(ParentType type);

    // The options of one section from its last stored photo and celebrity parents (either may be absent).
    static std::vector<ParentOption> sectionOptions(const std::optional<SelectedParent>& photo,
                                                    const std::optional<SelectedParent>& celebrity);

    // The section a stored parent belongs to: "bottom" is the bottom one, every other value the top one.
    static SelectedParent::ParentSection sectionOf(const SelectedParent& parent);

    // The last entry of `parents` (in their order) that belongs to `section`.
    static std::optional<SelectedParent> lastInSection(const std::vector<SelectedParent>& parents,
                                                       SelectedParent::ParentSection section);

    friend bool operator==(const ParentOptionsUI&, const ParentOptionsUI&) = default;
};

template <> struct RawValues<ParentOptionsUI::ParentType> {
    static constexpr std::array entries{std::pair{ParentOptionsUI::ParentType::celebrity, "celebrity"},
                                        std::pair{ParentOptionsUI::ParentType::photo, "photo"}};
};
