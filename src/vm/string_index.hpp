#pragma once

// The texts of a name or string table by key, for the run loop's fast forms: open addressing
// over a power of two of entries, so that a look-up costs a multiplication and a probe or two
// where the table's own look-up divides.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vm/bytes.hpp"
#include "vm/value.hpp"

namespace tessarin::vm {

class StringIndex {
public:
    StringIndex() = default;
    // Points into `table`, which must outlive the index unchanged.
    explicit StringIndex(const StringTable& table);

    // The text under the key; null when the table has none.
    const SharedBytes* find(std::size_t key) const {
        if (entries_.empty()) return nullptr;
        for (std::size_t i = first_entry(key);; i = (i + 1) & (entries_.size() - 1)) {
            const Entry& e = entries_[i];
            if (e.text == nullptr || e.key == key) return e.text;
        }
    }

private:
    struct Entry {
        std::size_t key = 0;
        const SharedBytes* text = nullptr;  // null: an empty entry, which ends a probe
    };
    std::size_t first_entry(std::size_t key) const {
        return static_cast<std::size_t>((std::uint64_t{key} * 0x9E3779B97F4A7C15u) >> shift_);
    }

    std::vector<Entry> entries_;  // at least twice as many as texts, so that probes end
    unsigned shift_ = 0;          // 64 - log2 of the entries
};

}  // namespace tessarin::vm
