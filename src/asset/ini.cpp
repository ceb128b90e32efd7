/*
 * Reads INI text line by line. Keys go into the section opened last, and each finished section is
 * stored when the next header or the end of input arrives.
 */
#include "asset/ini.hpp"

#include <optional>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "asset/text.hpp"
#include "util/utf8.hpp"

namespace tessarin::asset {

io::Result<Ini> read_ini(fs::Reader& reader) {
    Ini out;
    std::optional<std::pair<std::string, IniSection>> current;
    std::string line;
    while (TRY(read_line(reader, line))) {
        // ';' is cut before trimming, so no section name, key or value can contain it.
        const std::string_view text = util::trim(std::string_view(line).substr(0, line.find(';')));
        if (text.empty()) continue;
        if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
            // A section is inserted only when complete, so a later section of the same name
            // replaces the whole earlier one.
            if (current) out.insert_or_assign(std::move(current->first), std::move(current->second));
            current.emplace(std::string(util::trim(text.substr(1, text.size() - 2))), IniSection{});
            continue;
        }
        if (!current) return std::unexpected(io::Error::invalid_data(fmt::format("key outside of any section: {}", text)));
        const auto eq = text.find('=');
        // Without '=', the whole line is the key and the value stays empty.
        const std::string_view key = util::trim(text.substr(0, eq));
        const std::string_view value = eq == std::string_view::npos ? std::string_view() : util::trim(text.substr(eq + 1));
        current->second.insert_or_assign(std::string(key), std::string(value));
    }
    // The last section has no following header to store it, so it is stored here.
    if (current) out.insert_or_assign(std::move(current->first), std::move(current->second));
    return out;
}

}  // namespace tessarin::asset
