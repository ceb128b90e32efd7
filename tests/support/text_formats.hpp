#pragma once

// Writers of the game's text formats: message files, lists, the script list, the map list and
// variable files. Each builds well-formed text; tests of broken input write that text directly.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessarin::test {

// Records "{id}{audio}{text}", one per line.
class MsgWriter {
public:
    MsgWriter& add(std::int32_t id, std::string_view text, std::string_view audio = "");
    std::string build() const { return out_; }

private:
    std::string out_;
};

// One line per entry, e.g. lst_text({"hmjmps.frm", "", "hfjmps.frm ; comment"}).
std::string lst_text(const std::vector<std::string>& lines);

// "scripts/scripts.lst": "name.int ; description # local_vars=N" lines.
class ScriptListWriter {
public:
    ScriptListWriter& add(std::string_view name, std::optional<std::uint32_t> local_vars = std::nullopt);
    ScriptListWriter& line(std::string_view raw);  // any other line, e.g. a comment
    std::string build() const { return out_; }

private:
    std::string out_;
};

// "data/maps.txt": sections "[Map NNN]" in order, each with its key = value lines.
class MapListWriter {
public:
    using Keys = std::vector<std::pair<std::string, std::string>>;
    // The next map's section; lookup_name and map_name come first when given.
    MapListWriter& map(std::string_view lookup_name, std::string_view map_name, const Keys& more = {});
    // The next map's section with exactly these keys (for sections that lack the usual ones).
    MapListWriter& numbered(const Keys& keys);
    // Leaves the next number out.
    MapListWriter& skip() {
        ++next_;
        return *this;
    }
    std::string build() const { return out_; }

private:
    std::string out_;
    int next_ = 0;
};

// A GAM file: a header line, then "NAME := value;" lines.
class GamWriter {
public:
    explicit GamWriter(std::string_view header);
    GamWriter& var(std::string_view name, std::int32_t value);
    std::string build() const { return out_; }

private:
    std::string out_;
};

}  // namespace tessarin::test
