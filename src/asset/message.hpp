#pragma once

// Message files (MSG): numbered records of an audio name and a text, raw bytes in the game's
// own encoding. A file is a stream of brace-delimited fields, three to a record.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "fs/file_system.hpp"
#include "fs/reader.hpp"
#include "io/error.hpp"

namespace tessarin::asset {

struct Message {
    std::string audio;  // byte string, usually empty
    std::string text;   // byte string

    bool operator==(const Message&) const = default;
};

// One parsed message file. Of several records with one id, the last in the file wins.
class Messages {
public:
    // Reads "text/" + language + "/" + path through the file system.
    static io::Result<Messages> read_file(const fs::FileSystem& fs, std::string_view language, std::string_view path);
    // Parses a whole stream; any error discards what was read.
    static io::Result<Messages> read(fs::Reader& reader);

    const Message* get(std::int32_t id) const;
    std::optional<std::string_view> text(std::int32_t id) const;
    std::size_t size() const { return messages_.size(); }

    bool operator==(const Messages&) const = default;

private:
    std::unordered_map<std::int32_t, Message> messages_;
};

// The text of a message that a screen shows: a missing one is shown empty, with a warning under
// `log_target` that names `file`.
std::string text_or_empty(const Messages& msgs, std::int32_t id, std::string_view file, std::string_view log_target);

// The next field's bytes (line breaks dropped: every LF, and a CR right before one; a lone CR is
// kept), or none at a clean end of the stream. Errors:
// "misplaced delimiter" (a "}" outside a field), "field too long" (over 1024 bytes), and the
// unexpected end of file of a stream that ends inside a field.
io::Result<std::optional<std::string>> read_msg_field(fs::Reader& reader);

// A message id: an optional sign and decimal digits that fit a signed 32-bit number.
std::optional<std::int32_t> parse_msg_id(std::string_view field);

}  // namespace tessarin::asset
