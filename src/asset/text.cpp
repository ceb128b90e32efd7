/*
 * Reads text lines with their endings stripped and rejects invalid UTF-8; also names integer parse
 * errors.
 */
#include "asset/text.hpp"

#include "util/utf8.hpp"

namespace tessarin::asset {

io::Result<bool> read_line(fs::Reader& reader, std::string& line) {
    line.clear();
    // Zero bytes read means end of stream, so a last line without a line feed still returns true.
    if (TRY(reader.read_until('\n', line)) == 0) return false;
    if (line.ends_with('\n')) {
        line.pop_back();
        // A carriage return is removed only when it comes directly before the stripped line feed.
        if (line.ends_with('\r')) line.pop_back();
    }
    if (!util::is_valid_utf8(line)) return std::unexpected(io::Error::invalid_data("stream did not contain valid UTF-8"));
    return true;
}

std::string_view describe(ParseIntError error) {
    switch (error) {
        case ParseIntError::Empty: return "cannot parse integer from empty string";
        case ParseIntError::InvalidDigit: return "invalid digit found in string";
        case ParseIntError::PosOverflow: return "number too large to fit in target type";
        case ParseIntError::NegOverflow: return "number too small to fit in target type";
    }
    // Reached only for a value outside the four enumerators.
    return "invalid number";
}

}  // namespace tessarin::asset
