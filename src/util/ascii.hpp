#pragma once

// ASCII letter case, for names in data files and on the command line; bytes other than the
// letters A to Z are never changed, whatever the locale.

#include <cstddef>
#include <string_view>

namespace tessarin::util {

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether two byte strings are equal once their ASCII letters are lower case.
constexpr bool ascii_iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

}  // namespace tessarin::util
