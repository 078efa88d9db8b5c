#include "tests/support/case_names.h"

#include <cstdio>

std::string CaseName(std::initializer_list<std::pair<std::string_view, long>> parts)
{
    std::string name;
    for (const auto& [label, value] : parts) {
        name += label;
        name += value < 0 ? "Minus" + std::to_string(-value) : std::to_string(value);
    }
    return name;
}

std::string TextName(std::string_view text)
{
    if (text.empty()) return "Empty";
    constexpr size_t shownBytes = 24;
    std::string name;
    for (char character : text.substr(0, shownBytes)) {
        const auto byte = uint8_t(character);
        const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
        if (plain) {
            name += character;
        } else if (byte == ' ') {
            name += '_';
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "x%02X", byte);
            name += hex;
        }
    }
    if (text.size() > shownBytes) name += "_Of" + std::to_string(text.size());
    return name;
}
