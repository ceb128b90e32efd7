/*
 * Parses one variable section of a GAM file into its values. The variable names are skipped over
 * and ignored.
 */
#include "asset/gam.hpp"

#include <string>

#include <fmt/format.h>

#include "asset/text.hpp"
#include "util/utf8.hpp"

namespace tessarin::asset {

io::Result<std::vector<std::int32_t>> read_gam_vars(fs::Reader& reader, std::string_view header) {
    std::vector<std::int32_t> out;
    std::string line;
    for (;;) {
        // End of file before any header line means the section is absent, so the result is empty
        // rather than an error.
        if (!TRY(read_line(reader, line))) return out;
        if (line.starts_with(header)) break;
    }
    // Every line after the header, up to the end of the file, belongs to the section.
    while (TRY(read_line(reader, line))) {
        const std::string_view text = util::trim(line);
        if (text.empty() || text.starts_with("//")) continue;
        // Cut at ';' so that trailing text goes: "X := 5; // note" keeps "X := 5" and gives the
        // value 5.
        const std::string_view var = text.substr(0, text.find(';'));
        const auto assign = var.find(":=");
        if (assign == std::string_view::npos) return std::unexpected(io::Error::invalid_data("couldn't parse .gam var line"));
        const std::string_view value = util::trim(var.substr(assign + 2));
        const auto n = parse_int<std::int32_t>(value);
        if (!n) return std::unexpected(io::Error::invalid_data(fmt::format("couldn't parse .gam var value as i32: `{}`", value)));
        out.push_back(*n);
    }
    return out;
}

}  // namespace tessarin::asset
