/*
 * Tracks borrows in one counter: a positive count is the number of live readers, kWriting marks
 * one writer, zero means free. borrow and borrow_mut stop the program on a conflict, while the
 * try_ forms return none instead. Guards change the counter in their constructors and destructors,
 * so a borrow lasts exactly as long as its guard.
 */
#pragma once

// Shared state of the single-threaded engine: a value with run-time borrow checks (many readers
// or one writer), usually held through `Shared<T>`. A conflicting borrow is a broken invariant.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "util/fatal.hpp"

namespace tessarin::util {

template <typename T>
class RefCell {
public:
    template <typename... Args>
    explicit RefCell(Args&&... args) : value_(std::forward<Args>(args)...) {}
    // Guards hold the cell's address, and with copying deleted the cell is neither copied nor
    // moved.
    RefCell(const RefCell&) = delete;
    RefCell& operator=(const RefCell&) = delete;

    class Ref {
    public:
        const T& operator*() const { return cell_->value_; }
        const T* operator->() const { return &cell_->value_; }
        // The moved-from guard is left with a null cell, so its destructor does not release the
        // borrow a second time.
        Ref(Ref&& o) noexcept : cell_(std::exchange(o.cell_, nullptr)) {}
        Ref& operator=(Ref&&) = delete;
        ~Ref() {
            if (cell_) --cell_->borrows_;
        }

    private:
        friend class RefCell;
        explicit Ref(const RefCell* cell) : cell_(cell) { ++cell_->borrows_; }
        const RefCell* cell_;
    };

    class RefMut {
    public:
        T& operator*() const { return cell_->value_; }
        T* operator->() const { return &cell_->value_; }
        RefMut(RefMut&& o) noexcept : cell_(std::exchange(o.cell_, nullptr)) {}
        RefMut& operator=(RefMut&&) = delete;
        ~RefMut() {
            // Resets to zero rather than counting down, since a writer is always alone.
            if (cell_) cell_->borrows_ = 0;
        }

    private:
        friend class RefCell;
        explicit RefMut(RefCell* cell) : cell_(cell) { cell_->borrows_ = kWriting; }
        RefCell* cell_;
    };

    Ref borrow() const {
        // Readers stack: two live borrows give a count of 2, and borrow_mut fails until both
        // guards are gone.
        if (borrows_ == kWriting) fatal("already mutably borrowed: BorrowError");
        return Ref(this);
    }
    RefMut borrow_mut() {
        if (borrows_ != 0) fatal("already borrowed: BorrowMutError");
        return RefMut(this);
    }
    std::optional<Ref> try_borrow() const {
        if (borrows_ == kWriting) return std::nullopt;
        return Ref(this);
    }
    std::optional<RefMut> try_borrow_mut() {
        if (borrows_ != 0) return std::nullopt;
        return RefMut(this);
    }

private:
    static constexpr std::int32_t kWriting = -1;
    T value_;
    // Mutable so that the const borrow can count readers.
    mutable std::int32_t borrows_ = 0;  // readers, or kWriting
};

// A reference-counted cell shared by every holder.
template <typename T>
using Shared = std::shared_ptr<RefCell<T>>;

template <typename T, typename... Args>
Shared<T> make_shared_cell(Args&&... args) {
    return std::make_shared<RefCell<T>>(std::forward<Args>(args)...);
}

}  // namespace tessarin::util
