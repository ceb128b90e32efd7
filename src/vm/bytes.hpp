#pragma once

// Immutable byte strings shared by reference count: the texts of a program's tables and the
// strings that scripts make at run time. Copies share the bytes; nothing ever changes them.
// The count is not atomic: scripts run on the one engine thread.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace tessarin::vm {

// The longest string that a script can make by concatenation: far above any real script's
// texts, so that a script doubling a string in a loop fails instead of exhausting memory.
inline constexpr std::size_t kMaxConcatLen = std::size_t{1} << 20;

class SharedBytes {
public:
    SharedBytes() = default;  // the empty string, without allocation
    explicit SharedBytes(std::string_view bytes);
    // One allocation of the combined length.
    static SharedBytes concat(std::string_view left, std::string_view right);
    // Whether `concat` of the two stays within kMaxConcatLen.
    static bool concat_fits(std::string_view left, std::string_view right) {
        return left.size() + right.size() <= kMaxConcatLen;
    }

    SharedBytes(const SharedBytes& other) noexcept : rep_(other.rep_) {
        if (rep_) ++rep_->refs;
    }
    SharedBytes(SharedBytes&& other) noexcept : rep_(std::exchange(other.rep_, nullptr)) {}
    SharedBytes& operator=(const SharedBytes& other) noexcept {
        SharedBytes copy(other);
        std::swap(rep_, copy.rep_);
        return *this;
    }
    SharedBytes& operator=(SharedBytes&& other) noexcept {
        std::swap(rep_, other.rep_);
        return *this;
    }
    ~SharedBytes() {
        if (rep_) release();
    }

    // The reference as one plain word, for a holder that keeps strings in a word beside
    // payloads of other kinds (the script value): `into_word` gives the reference up to the
    // word, `from_word` takes it back (the word is spent), `share_word` makes another reference
    // and leaves the word as it is. The word 0 is the empty string.
    static std::uint64_t into_word(SharedBytes bytes) {
        return reinterpret_cast<std::uintptr_t>(std::exchange(bytes.rep_, nullptr));
    }
    static SharedBytes from_word(std::uint64_t word) { return SharedBytes(reinterpret_cast<Rep*>(word)); }
    static SharedBytes share_word(std::uint64_t word) {
        Rep* rep = reinterpret_cast<Rep*>(word);
        if (rep) ++rep->refs;
        return SharedBytes(rep);
    }

    // The bytes of the string that the word refers to, the word left as it is.
    static std::string_view word_view(std::uint64_t word) { return view_of(reinterpret_cast<const Rep*>(word)); }

    std::string_view view() const { return view_of(rep_); }
    std::size_t size() const { return rep_ ? rep_->size : 0; }
    bool empty() const { return size() == 0; }

    // Content comparison, byte by byte as unsigned values; the shorter of two prefixes first.
    friend bool operator==(const SharedBytes& a, const SharedBytes& b) { return a.view() == b.view(); }
    friend std::strong_ordering operator<=>(const SharedBytes& a, const SharedBytes& b) {
        return a.view() <=> b.view();
    }

private:
    struct Rep {
        std::size_t refs;
        std::size_t size;
        char* data() { return reinterpret_cast<char*>(this + 1); }
        const char* data() const { return reinterpret_cast<const char*>(this + 1); }
    };
    explicit SharedBytes(Rep* rep) : rep_(rep) {}
    static std::string_view view_of(const Rep* rep) {
        return rep ? std::string_view(rep->data(), rep->size) : std::string_view{};
    }
    static Rep* allocate(std::size_t size);
    void release() noexcept;

    Rep* rep_ = nullptr;
};

// Hashes byte strings of any form by content, for maps keyed by std::string that are searched
// with views (with std::equal_to<>).
struct BytesHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// A byte string as a quoted literal for logs and debug forms: decoded as UTF-8 with invalid
// sequences replaced by U+FFFD, with backslash escapes for the quote, the backslash, tab, line
// feed, carriage return, NUL ("\0") and other control characters ("\u{1b}").
std::string quote_bytes(std::string_view bytes);

}  // namespace tessarin::vm

// Prints the quoted form.
template <>
struct fmt::formatter<tessarin::vm::SharedBytes> : fmt::formatter<std::string_view> {
    auto format(const tessarin::vm::SharedBytes& s, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(tessarin::vm::quote_bytes(s.view()), ctx);
    }
};
