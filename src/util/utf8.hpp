#pragma once

// Small UTF-8 helpers: validation of text lines, Unicode white-space trimming, and the lossy
// conversion of game byte strings for log lines.

#include <string>
#include <string_view>

namespace tessarin::util {

bool is_valid_utf8(std::string_view text);

// Removes Unicode white space at both ends of valid UTF-8 text.
std::string_view trim(std::string_view text);

// Valid UTF-8 is kept; every invalid sequence becomes U+FFFD.
std::string lossy_utf8(std::string_view bytes);

}  // namespace tessarin::util
