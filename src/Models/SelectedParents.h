#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The two parents chosen for a generation, handed by value to the generating screen.
struct SelectedParents {
    QByteArray parentA;
    QByteArray parentB;
    std::optional<QString> parentADescription;
    std::optional<QString> parentBDescription;

    friend bool operator==(const SelectedParents&, const SelectedParents&) = default;
};
