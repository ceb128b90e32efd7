/*
 * Checks RefCell's borrow rules: shared borrows can coexist, and a mutable borrow excludes every
 * other borrow. The try_ forms report a conflict as a false result, while the plain forms end the
 * process.
 */
#include "util/ref_cell.hpp"

#include <gtest/gtest.h>

namespace tessarin::util {
namespace {

TEST(RefCell, ManyReadersOrOneWriter) {
    auto cell = make_shared_cell<int>(5);
    {
        auto a = cell->borrow();
        auto b = cell->borrow();
        EXPECT_EQ(*a + *b, 10);
        EXPECT_FALSE(cell->try_borrow_mut());
    }
    {
        // The two read guards ended with the previous block, so this write borrow finds no reader
        // and succeeds.
        auto w = cell->borrow_mut();
        *w = 6;
        EXPECT_FALSE(cell->try_borrow());
        EXPECT_FALSE(cell->try_borrow_mut());
    }
    EXPECT_EQ(*cell->borrow(), 6);
}

TEST(RefCellDeathTest, ConflictingBorrowIsFatal) {
    RefCell<int> cell(1);
    // EXPECT_EXIT runs each block in a child process, so the first block's borrows never affect
    // the second. Each block must exit with code 101 and print the quoted text on standard error.
    EXPECT_EXIT(
        {
            auto r = cell.borrow();
            auto w = cell.borrow_mut();
        },
        testing::ExitedWithCode(101), "already borrowed");
    EXPECT_EXIT(
        {
            auto w = cell.borrow_mut();
            auto r = cell.borrow();
        },
        testing::ExitedWithCode(101), "already mutably borrowed");
}

}  // namespace
}  // namespace tessarin::util
