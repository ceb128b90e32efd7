/*
 * Formats each text record with CRLF line endings, appending to a buffer that build returns.
 */
#include "support/text_formats.hpp"

#include <fmt/format.h>

namespace tessarin::test {

MsgWriter& MsgWriter::add(std::int32_t id, std::string_view text, std::string_view audio) {
    // Doubled braces are literal: add(100, "Hi") appends {100}{}{Hi}, the audio field sitting
    // between the id and the text.
    out_ += fmt::format("{{{}}}{{{}}}{{{}}}\r\n", id, audio, text);
    return *this;
}

std::string lst_text(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

ScriptListWriter& ScriptListWriter::add(std::string_view name, std::optional<std::uint32_t> local_vars) {
    // add("fred", 4) gives "fred.int ; fred # local_vars=4"; with no count the line ends after the
    // name.
    out_ += fmt::format("{}.int ; {}", name, name);
    if (local_vars) out_ += fmt::format(" # local_vars={}", *local_vars);
    out_ += "\r\n";
    return *this;
}

ScriptListWriter& ScriptListWriter::line(std::string_view raw) {
    out_ += fmt::format("{}\r\n", raw);
    return *this;
}

MapListWriter& MapListWriter::map(std::string_view lookup_name, std::string_view map_name, const Keys& more) {
    Keys keys{{"lookup_name", std::string(lookup_name)}, {"map_name", std::string(map_name)}};
    keys.insert(keys.end(), more.begin(), more.end());
    return numbered(keys);
}

MapListWriter& MapListWriter::numbered(const Keys& keys) {
    // Numbers are zero-padded to three digits and count from 0, so the first section is [Map 000]
    // unless skip moved on.
    out_ += fmt::format("[Map {:03}]\r\n", next_++);
    for (const auto& [k, v] : keys) out_ += fmt::format("{}={}\r\n", k, v);
    out_ += "\r\n";
    return *this;
}

GamWriter::GamWriter(std::string_view header) : out_(fmt::format("// variables\r\n{}\r\n", header)) {}

GamWriter& GamWriter::var(std::string_view name, std::int32_t value) {
    // The name is left-aligned in 32 columns before :=.
    out_ += fmt::format("{:<32}:={};\r\n", name, value);
    return *this;
}

}  // namespace tessarin::test
