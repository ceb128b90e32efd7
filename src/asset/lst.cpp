/*
 * Splits each list line into comma-separated fields. One entry is kept per line, so an entry's
 * index equals its line index.
 */
#include "asset/lst.hpp"

#include <string_view>

#include "asset/text.hpp"

namespace tessarin::asset {

io::Result<std::vector<LstEntry>> read_lst(fs::Reader& reader) {
    std::vector<LstEntry> out;
    std::string line;
    while (TRY(read_line(reader, line))) {
        std::string_view text = line;
        // Cut at the first space, tab or ';': "a.frm,2,1 ; x" gives the fields "a.frm", "2" and
        // "1", and a trailing comma adds an empty field.
        text = text.substr(0, text.find_first_of(" \t;"));
        LstEntry fields;
        for (;;) {
            const auto comma = text.find(',');
            fields.emplace_back(text.substr(0, comma));
            if (comma == std::string_view::npos) break;
            text.remove_prefix(comma + 1);
        }
        out.push_back(std::move(fields));
    }
    return out;
}

}  // namespace tessarin::asset
