#pragma once

#include <QString>

#include <string>
#include <string_view>

// A table case's name for gtest and CTest, which take letters, digits and underscores only: a minus sign
// becomes "minus", every other character an underscore, and an empty text "empty".
inline std::string caseName(std::string_view text)
{
    std::string name;
    for (const char character : text) {
        const bool plain = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
                           (character >= '0' && character <= '9');
        name += plain ? std::string(1, character) : character == '-' ? std::string("minus") : std::string("_");
    }
    return name.empty() ? std::string("empty") : name;
}

inline std::string caseName(double number)
{
    return caseName(QString::number(number).toStdString());
}
