#pragma once

// The script list "scripts/scripts.lst": program names and local-variable counts by ProgramId,
// the program files, and each program's dialogue messages (read on first use and kept).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "asset/message.hpp"
#include "asset/script/program_id.hpp"
#include "fs/file_system.hpp"
#include "io/error.hpp"

namespace tessarin::asset::script {

struct ScriptInfo {
    std::string name;             // lower case, the text before ".int"
    std::uint32_t local_vars = 0;  // at most kMaxLocalVars

    bool operator==(const ScriptInfo&) const = default;
};

// Every instance of a program allocates this many variables; a larger count in the list is
// treated as damage.
inline constexpr std::uint32_t kMaxLocalVars = 65535;

// Parses the script list. Lines without ".int" are skipped and take no number. Errors:
// "error parsing local_vars in scripts lst file: " + the number parser's reason, and a count
// above kMaxLocalVars.
io::Result<std::vector<ScriptInfo>> read_script_list(fs::Reader& reader);

struct ScriptProgram {
    ScriptInfo info;
    std::vector<std::uint8_t> bytes;  // the whole "scripts/" + name + ".int"
};

class ScriptDb {
public:
    static io::Result<ScriptDb> open(fs::SharedFileSystem fs, std::string language);

    const std::vector<ScriptInfo>& scripts() const { return scripts_; }
    // None for 0 and for ids past the list.
    const ScriptInfo* info(ProgramId id) const;

    // The program's file, read anew on every call. An id outside the list is invalid input,
    // "program id N doesn't exist".
    io::Result<ScriptProgram> load(ProgramId id) const;

    // The program's "dialog/" + name + ".msg", read on first request and kept; a failed read is
    // not kept, so a later request tries again. The pointer stays valid as long as the database.
    io::Result<const Messages*> messages(ProgramId id);

private:
    ScriptDb(fs::SharedFileSystem fs, std::string language, std::vector<ScriptInfo> scripts)
        : fs_(std::move(fs)), language_(std::move(language)), scripts_(std::move(scripts)) {}
    io::Result<const ScriptInfo*> checked(ProgramId id) const;

    fs::SharedFileSystem fs_;
    std::string language_;
    std::vector<ScriptInfo> scripts_;
    std::unordered_map<ProgramId, Messages> messages_;
};

}  // namespace tessarin::asset::script
