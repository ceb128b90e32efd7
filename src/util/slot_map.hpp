#pragma once

// Generational storage addressed by `Handle`s. Removing a value bumps its slot's version, so a
// handle kept past removal is stale and never reaches the slot's next occupant.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "util/fatal.hpp"
#include "util/fmt.hpp"

namespace tessarin::util {

// A slot-map key; version 0 is the null handle and never names a value.
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t version = 0;

    bool is_null() const { return version == 0; }
    explicit operator bool() const { return version != 0; }
    auto operator<=>(const Handle&) const = default;
};

template <typename T>
class SlotMap {
public:
    Handle insert(T value) {
        std::uint32_t index;
        if (free_head_ != kNoFree) {
            index = free_head_;
            free_head_ = slots_[index].next_free;
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back({});
        }
        Slot& slot = slots_[index];
        ++slot.version;  // odd: occupied
        slot.value.emplace(std::move(value));
        ++size_;
        return {index, slot.version};
    }

    // Removes and returns the value; none for a stale or null handle.
    std::optional<T> remove(Handle h) {
        Slot* slot = live_slot(h);
        if (!slot) return std::nullopt;
        std::optional<T> out = std::move(slot->value);
        slot->value.reset();
        ++slot->version;  // even: free
        slot->next_free = free_head_;
        free_head_ = h.index;
        --size_;
        return out;
    }

    bool contains(Handle h) const { return live_slot(h) != nullptr; }
    T* get(Handle h) {
        Slot* s = live_slot(h);
        return s ? &*s->value : nullptr;
    }
    const T* get(Handle h) const {
        const Slot* s = live_slot(h);
        return s ? &*s->value : nullptr;
    }

    // A stale handle here is a broken invariant.
    T& operator[](Handle h) {
        T* v = get(h);
        if (!v) fatalf("stale handle: Handle({}:{})", h.index, h.version);
        return *v;
    }
    const T& operator[](Handle h) const { return const_cast<SlotMap&>(*this)[h]; }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    void clear() {
        for (std::uint32_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].value) remove({i, slots_[i].version});
        }
    }

    // Visits live values in slot order as (Handle, T&).
    template <typename F>
    void for_each(F&& f) {
        for (std::uint32_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].value) f(Handle{i, slots_[i].version}, *slots_[i].value);
        }
    }
    template <typename F>
    void for_each(F&& f) const {
        for (std::uint32_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].value) f(Handle{i, slots_[i].version}, *slots_[i].value);
        }
    }

    std::vector<Handle> handles() const {
        std::vector<Handle> out;
        out.reserve(size_);
        for_each([&](Handle h, const T&) { out.push_back(h); });
        return out;
    }

private:
    static constexpr std::uint32_t kNoFree = UINT32_MAX;
    struct Slot {
        std::uint32_t version = 0;
        std::uint32_t next_free = kNoFree;
        std::optional<T> value;
    };

    Slot* live_slot(Handle h) {
        if (h.version == 0 || h.index >= slots_.size()) return nullptr;
        Slot& s = slots_[h.index];
        return s.version == h.version && s.value ? &s : nullptr;
    }
    const Slot* live_slot(Handle h) const { return const_cast<SlotMap*>(this)->live_slot(h); }

    std::vector<Slot> slots_;
    std::uint32_t free_head_ = kNoFree;
    std::size_t size_ = 0;
};

// Extra values keyed by the handles of a `SlotMap`; an entry under an older version of the same
// slot is treated as absent and replaced on insertion.
template <typename T>
class SecondaryMap {
public:
    // Returns the value that was stored under exactly this handle, if any.
    std::optional<T> insert(Handle h, T value) {
        if (h.is_null()) fatal("SecondaryMap::insert with a null handle");
        if (h.index >= slots_.size()) slots_.resize(std::size_t{h.index} + 1);
        Entry& e = slots_[h.index];
        std::optional<T> old;
        if (!e.value) ++size_;
        else if (e.version == h.version) old = std::move(e.value);
        e.version = h.version;
        e.value.emplace(std::move(value));
        return old;
    }

    std::optional<T> remove(Handle h) {
        Entry* e = live(h);
        if (!e) return std::nullopt;
        std::optional<T> out = std::move(e->value);
        e->value.reset();
        --size_;
        return out;
    }

    bool contains(Handle h) const { return const_cast<SecondaryMap*>(this)->live(h) != nullptr; }
    T* get(Handle h) {
        Entry* e = live(h);
        return e ? &*e->value : nullptr;
    }
    const T* get(Handle h) const { return const_cast<SecondaryMap*>(this)->get(h); }
    std::size_t size() const { return size_; }
    void clear() {
        slots_.clear();
        size_ = 0;
    }

private:
    struct Entry {
        std::uint32_t version = 0;
        std::optional<T> value;
    };
    Entry* live(Handle h) {
        if (h.is_null() || h.index >= slots_.size()) return nullptr;
        Entry& e = slots_[h.index];
        return e.value && e.version == h.version ? &e : nullptr;
    }

    std::vector<Entry> slots_;
    std::size_t size_ = 0;
};

}  // namespace tessarin::util

template <>
struct fmt::formatter<tessarin::util::Handle> : fmt::formatter<std::string_view> {
    auto format(tessarin::util::Handle h, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "Handle({}:{})", h.index, h.version);
    }
};

template <>
struct std::hash<tessarin::util::Handle> {
    std::size_t operator()(tessarin::util::Handle h) const noexcept {
        return std::hash<std::uint64_t>{}((std::uint64_t{h.index} << 32) | h.version);
    }
};
