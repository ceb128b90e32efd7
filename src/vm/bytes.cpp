/*
 * Each non-empty string is one block: a header with a count and a size, followed directly by the
 * bytes. The empty string never allocates, and a copy only raises the count; the last release
 * destroys the header and frees the block. quote_bytes makes any bytes printable as a quoted
 * literal after lossy UTF-8 conversion.
 */
#include "vm/bytes.hpp"

#include <cstring>
#include <new>

#include "util/utf8.hpp"

namespace tessarin::vm {

SharedBytes::Rep* SharedBytes::allocate(std::size_t size) {
    void* raw = ::operator new(sizeof(Rep) + size);
    // The count starts at 1 for the object that takes the pointer, and the caller fills the bytes.
    return new (raw) Rep{1, size};
}

SharedBytes::SharedBytes(std::string_view bytes) {
    if (bytes.empty()) return;
    rep_ = allocate(bytes.size());
    std::memcpy(rep_->data(), bytes.data(), bytes.size());
}

SharedBytes SharedBytes::concat(std::string_view left, std::string_view right) {
    SharedBytes out;
    // Two empty parts give the unallocated empty string, as the default constructor does.
    if (left.size() + right.size() == 0) return out;
    out.rep_ = allocate(left.size() + right.size());
    // memcpy is skipped for empty parts, since the data pointer of an empty view may be null.
    if (!left.empty()) std::memcpy(out.rep_->data(), left.data(), left.size());
    if (!right.empty()) std::memcpy(out.rep_->data() + left.size(), right.data(), right.size());
    return out;
}

void SharedBytes::release() noexcept {
    if (rep_ && --rep_->refs == 0) {
        rep_->~Rep();
        ::operator delete(rep_);
    }
    rep_ = nullptr;
}

std::string quote_bytes(std::string_view bytes) {
    const std::string text = util::lossy_utf8(bytes);
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\t': out += "\\t"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\0': out += "\\0"; continue;
            default: break;
        }
        if (c < 0x20 || c == 0x7f) {
            out += fmt::format("\\u{{{:x}}}", c);
        } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0) {
            // U+0080..U+009F, the second set of control characters.
            out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(text[i + 1]));
            // This skips the second byte, which the escape has already written.
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

}  // namespace tessarin::vm
