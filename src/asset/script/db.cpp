/*
 * Parses the script list into a vector whose index plus one is the ProgramId, so info, load and
 * messages all look up the same list. Each line is lower-cased, and only lines containing ".int"
 * are kept. The local-variable count comes from a "local_vars=" key inside a "#" comment after the
 * extension. ScriptDb::open reads the list once. load rereads the program file on every call,
 * while messages caches each parsed message file by id.
 */
#include "asset/script/db.hpp"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

#include "asset/text.hpp"
#include "util/ascii.hpp"

namespace tessarin::asset::script {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The local-variable count of the text after ".int".
io::Result<std::uint32_t> local_vars(std::string_view rest, std::string_view line) {
    // Without a "#" after ".int", or without the key inside that comment, the count is 0 rather
    // than an error.
    const auto hash = rest.find('#');
    if (hash == std::string_view::npos) return 0;
    const std::string_view comment = rest.substr(hash);
    constexpr std::string_view kKey = "local_vars=";
    const auto key = comment.find(kKey);
    if (key == std::string_view::npos) return 0;
    std::string_view number = comment.substr(key + kKey.size());
    while (!number.empty() && !is_digit(number.back())) number.remove_suffix(1);
    const auto count = parse_int<std::uint32_t>(number);
    if (!count)
        return std::unexpected(io::Error::invalid_data(
            fmt::format("error parsing local_vars in scripts lst file: {}", describe(count.error()))));
    if (*count > kMaxLocalVars)
        return std::unexpected(io::Error::invalid_data(
            fmt::format("local_vars above {} in scripts lst file: {}", kMaxLocalVars, line)));
    return *count;
}

}  // namespace

io::Result<std::vector<ScriptInfo>> read_script_list(fs::Reader& reader) {
    std::vector<ScriptInfo> out;
    std::string line, lower;
    // Ends cleanly when read_line reports the end of the stream; a read or UTF-8 error stops the
    // whole list.
    while (TRY(read_line(reader, line))) {
        lower = line;
        std::ranges::transform(lower, lower.begin(), util::ascii_lower);
        const auto ext = lower.find(".int");
        if (ext == std::string::npos) continue;
        // Only the text after the first ".int" is searched for the count, and the error quotes the
        // line as it was read, not lower-cased.
        const std::uint32_t count = TRY(local_vars(std::string_view(lower).substr(ext + 4), line));
        // The name is everything before the first ".int", lower-cased and not trimmed; for example
        // "Test.int # local_vars=3" gives name "test" and count 3.
        out.push_back({lower.substr(0, ext), count});
    }
    return out;
}

io::Result<ScriptDb> ScriptDb::open(fs::SharedFileSystem fs, std::string language) {
    fs::Reader reader = TRY(fs->reader("scripts/scripts.lst"));
    auto scripts = TRY(read_script_list(reader));
    return ScriptDb(std::move(fs), std::move(language), std::move(scripts));
}

const ScriptInfo* ScriptDb::info(ProgramId id) const {
    // ProgramId is 1-based, so value 1 is scripts_[0]; both 0 and values past the list size return
    // null.
    if (id.value == 0 || id.value > scripts_.size()) return nullptr;
    return &scripts_[id.value - 1];
}

io::Result<const ScriptInfo*> ScriptDb::checked(ProgramId id) const {
    const ScriptInfo* i = info(id);
    if (!i) return std::unexpected(io::Error::invalid_input(fmt::format("program id {} doesn't exist", id.value)));
    return i;
}

io::Result<ScriptProgram> ScriptDb::load(ProgramId id) const {
    const ScriptInfo* i = TRY(checked(id));
    // The file name comes from the lower-cased list entry.
    auto bytes = TRY(fs_->read_all(fmt::format("scripts/{}.int", i->name)));
    return ScriptProgram{*i, std::move(bytes)};
}

io::Result<const Messages*> ScriptDb::messages(ProgramId id) {
    // A cache hit returns without touching the file system.
    if (const auto it = messages_.find(id); it != messages_.end()) return &it->second;
    const ScriptInfo* i = TRY(checked(id));
    auto m = TRY(Messages::read_file(*fs_, language_, fmt::format("dialog/{}.msg", i->name)));
    // Only a successful read is stored, and unordered_map keeps element addresses stable across
    // later inserts, so the returned pointer stays valid.
    return &messages_.emplace(id, std::move(m)).first->second;
}

}  // namespace tessarin::asset::script
