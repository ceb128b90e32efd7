#include "asset/message.hpp"

#include "asset/text.hpp"
#include "log/log.hpp"

namespace tessarin::asset {
namespace {

constexpr std::size_t kMaxFieldLength = 1024;

// The audio and text fields: a clean end of the stream is an error here.
io::Result<std::string> read_record_field(fs::Reader& reader) {
    auto field = TRY(read_msg_field(reader));
    if (!field) return std::unexpected(io::Error::invalid_data("unexpected eof"));
    return std::move(*field);
}

}  // namespace

io::Result<std::optional<std::string>> read_msg_field(fs::Reader& reader) {
    for (;;) {
        const auto b = TRY(reader.read_byte());
        if (!b) return std::nullopt;
        if (*b == '{') break;
        if (*b == '}') return std::unexpected(io::Error::invalid_data("misplaced delimiter"));
    }
    std::string field;
    const auto append = [&field](std::uint8_t b) -> io::Result<void> {
        if (field.size() == kMaxFieldLength) return std::unexpected(io::Error::invalid_data("field too long"));
        field.push_back(static_cast<char>(b));
        return {};
    };
    // Long texts are wrapped over DOS lines inside their braces, and a line break is not part of
    // the text: an LF is dropped, and so is a CR right before one. So a CR waits for the next byte.
    bool held_cr = false;
    for (;;) {
        const auto b = TRY(reader.read_byte());
        if (b == '\n') {
            held_cr = false;
            continue;
        }
        if (held_cr) {
            TRY(append('\r'));
            held_cr = false;
        }
        if (!b) return std::unexpected(io::Error::unexpected_eof());
        if (*b == '}') return field;
        if (*b == '\r') {
            held_cr = true;
            continue;
        }
        TRY(append(*b));
    }
}

std::optional<std::int32_t> parse_msg_id(std::string_view field) {
    const auto id = parse_int<std::int32_t>(field);
    if (!id) return std::nullopt;
    return *id;
}

io::Result<Messages> Messages::read(fs::Reader& reader) {
    Messages out;
    for (;;) {
        auto id_field = TRY(read_msg_field(reader));
        if (!id_field) return out;
        const auto id = parse_msg_id(*id_field);
        if (!id) return std::unexpected(io::Error::invalid_data("error reading ID field"));
        Message m;
        m.audio = TRY(read_record_field(reader));
        m.text = TRY(read_record_field(reader));
        out.messages_.insert_or_assign(*id, std::move(m));
    }
}

io::Result<Messages> Messages::read_file(const fs::FileSystem& fs, std::string_view language, std::string_view path) {
    fs::Reader reader = TRY(fs.reader(fmt::format("text/{}/{}", language, path)));
    return read(reader);
}

const Message* Messages::get(std::int32_t id) const {
    const auto it = messages_.find(id);
    return it == messages_.end() ? nullptr : &it->second;
}

std::optional<std::string_view> Messages::text(std::int32_t id) const {
    const Message* m = get(id);
    if (!m) return std::nullopt;
    return m->text;
}

std::string text_or_empty(const Messages& msgs, std::int32_t id, std::string_view file, std::string_view log_target) {
    if (auto text = msgs.text(id)) return std::string(*text);
    TLOG_WARN(log_target, "{} has no message {}; showing it empty", file, id);
    return {};
}

}  // namespace tessarin::asset
