/*
 * Fills a StringIndex from a table, placing each text at its hashed entry or at the next free one
 * after it.
 */
#include "vm/string_index.hpp"

#include <bit>

namespace tessarin::vm {

StringIndex::StringIndex(const StringTable& table) {
    if (table.empty()) return;
    // Three texts give bit_ceil(6) = 8 entries and a shift of 61, so first_entry takes the
    // product's top 3 bits.
    const std::size_t count = std::bit_ceil(table.size() * 2);
    entries_.resize(count);
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(count));
    for (const auto& [key, text] : table) {
        std::size_t i = first_entry(key);
        while (entries_[i].text != nullptr) i = (i + 1) & (count - 1);
        entries_[i] = {key, &text};
    }
}

}  // namespace tessarin::vm
