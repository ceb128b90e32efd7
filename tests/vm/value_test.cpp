/*
 * Pins down how VM values behave across their kinds, Int, Float, String and Object, where a String
 * is either Direct bytes or an Indirect key into a program's string table. Each test runs a table
 * of cases through one operation: truthiness, conversion to int, object or string, pairwise
 * coercion, partial comparison and debug text. Expected failures are compared as Error values,
 * whose own debug forms the last test fixes.
 */
#include "vm/value.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "numbers.hpp"
#include "support/script_asm.hpp"

namespace tessarin::vm {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Keys 6 ("abc"), 12 ("1.5") and 18 ("") as a program's string table would hold them.
StringTable strings() {
    return {{6, SharedBytes("abc")}, {12, SharedBytes("1.5")}, {18, SharedBytes("")}};
}
// 99 is not a key of strings(), so Indirect(kMissing) reaches the failing lookup that conversions
// report as bad_content.
constexpr std::size_t kMissing = 99;

// Builds an Object value from a handle's index and version, in that order.
Value obj(std::uint32_t index, std::uint32_t version) { return Value::from_object({index, version}); }

// Only Int 0, Float zero of either sign and the null object are false here. NaN and the smallest
// subnormal are true, and strings are true even when empty or when their key is missing, since
// truthy() takes no table to resolve them.
TEST(Value, Truthiness) {
    const struct {
        Value v;
        bool truthy;
    } cases[] = {
        {Value::from_int(0), false},
        {Value::from_int(-1), true},
        {Value::from_float(0.0f), false},
        {Value::from_float(-0.0f), false},
        {Value::from_float(kNaN), true},
        {Value::from_float(1e-45f), true},
        {Value::direct(""), true},
        {Value::indirect(kMissing), true},
        {Value::null_object(), false},
        {obj(0, 1), true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.v.truthy(), c.truthy) << c.v.debug();
}

// into_int takes a Float toward zero and saturates at the int32 bounds, so -1.9 gives -1, 1e10
// gives kMax and NaN gives 0. into_int_strict takes only an Int and refuses each Float listed.
// Both refuse strings and objects with bad_type.
TEST(Value, IntConversionsSaturateAndRefuseOtherKinds) {
    const struct {
        Value v;
        std::optional<std::int32_t> loose;  // into_int; none: BadValue(Type)
        // into_int_strict; none: BadValue(Type)
        std::optional<std::int32_t> strict;
    } cases[] = {
        {Value::from_int(kMin), kMin, kMin},
        {Value::from_float(2147483647.0f), kMax, {}},  // 2^31 as a float
        {Value::from_float(-2147483904.0f), kMin, {}},
        {Value::from_float(-2147483648.0f), kMin, {}},
        {Value::from_float(1e10f), kMax, {}},
        {Value::from_float(-kInf), kMin, {}},
        {Value::from_float(-1.9f), -1, {}},
        {Value::from_float(1.9f), 1, {}},
        {Value::from_float(kNaN), 0, {}},
        {Value::direct("5"), {}, {}},
        {Value::null_object(), {}, {}},
    };
    for (const auto& c : cases) {
        const auto loose = c.v.into_int();
        const auto strict = c.v.into_int_strict();
        if (c.loose) {
            EXPECT_EQ(loose, *c.loose) << c.v.debug();
        } else {
            EXPECT_EQ(loose.error(), Error::bad_type()) << c.v.debug();
        }
        if (c.strict) {
            EXPECT_EQ(strict, *c.strict) << c.v.debug();
        } else {
            EXPECT_EQ(strict.error(), Error::bad_type()) << c.v.debug();
        }
    }
}

// Int 0 converts to the empty Handle, the same as the null object. Any other Int, Float zero and
// strings are refused, so only the integer zero doubles as null.
TEST(Value, ObjectConversionAcceptsOnlyObjectsAndIntZero) {
    EXPECT_EQ(Value::from_int(0).into_object(), util::Handle{});
    EXPECT_EQ((obj(3, 1).into_object()), (util::Handle{3, 1}));
    EXPECT_EQ(Value::from_int(1).into_object().error(), Error::bad_type());
    EXPECT_EQ(Value::from_float(0.0f).into_object().error(), Error::bad_type());
    EXPECT_EQ(Value::indirect(6).into_object().error(), Error::bad_type());
}

// coerce_into_string renders Ints in decimal and finite Floats with five fractional digits, so
// 0.1f becomes "0.10000", and a negative value that rounds to zero keeps its sign. NaN and the
// infinities get their own words. into_string takes only strings, and for those both forms give
// the same result, including bad_content for a missing key.
TEST(Value, StringConversions) {
    const StringTable table = strings();
    const struct {
        Value v;
        std::optional<std::string_view> coerced;  // none: the error below
        // Read only where coerced is none; the missing key is the one case that fails with
        // something other than bad_type.
        Error error = Error::bad_type();
        // Marks strings, which pass into_string too, with the same outcome as the coercion.
        bool is_string = false;
    } cases[] = {
        {Value::from_int(-7), "-7"},
        {Value::from_int(kMin), "-2147483648"},
        {Value::from_float(0.1f), "0.10000"},
        {Value::from_float(1.5f), "1.50000"},
        {Value::from_float(0.015625f), "0.01562"},  // a tie, to even
        {Value::from_float(0.046875f), "0.04688"},  // a tie, to even
        {Value::from_float(-0.0f), "-0.00000"},
        {Value::from_float(-1e-7f), "-0.00000"},
        {Value::from_float(1e10f), "10000000000.00000"},
        {Value::from_float(kNaN), "NaN"},
        {Value::from_float(kInf), "inf"},
        {Value::from_float(-kInf), "-inf"},
        {Value::indirect(6), "abc", Error::bad_type(), true},
        {Value::direct("x\xE9"), "x\xE9", Error::bad_type(), true},
        {Value::indirect(kMissing), {}, Error::bad_content(), true},
        {Value::null_object(), {}},
    };
    for (const auto& c : cases) {
        const auto coerced = c.v.coerce_into_string(table);
        const auto plain = c.v.into_string(table);
        if (c.coerced) {
            ASSERT_TRUE(coerced) << c.v.debug();
            EXPECT_EQ(coerced->view(), *c.coerced) << c.v.debug();
        } else {
            EXPECT_EQ(coerced.error(), c.error) << c.v.debug();
        }
        if (c.is_string) {
            EXPECT_EQ(plain, coerced) << c.v.debug();
        } else {
            EXPECT_EQ(plain.error(), Error::bad_type()) << c.v.debug();
        }
    }
}

// Resolving an Indirect key yields bytes at the same address as the table entry, and a copied
// Direct value points at the same bytes as its source, so neither step copies string contents.
TEST(Value, ResolvingSharesTheTableBytes) {
    const StringTable table = strings();
    const auto resolved = Value::indirect(6).into_string(table);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->view().data(), table.at(6).view().data());

    const Value direct = Value::direct("run time");
    const Value copy = direct;
    EXPECT_EQ(copy.as_string().bytes().view().data(), direct.as_string().bytes().view().data());
}

TEST(Value, CoercionForms) {
    const StringTable table = strings();
    const struct {
        Value left, right;
        Value want_left, want_right;
    } cases[] = {
        // Same kinds stay as they are, also two strings of different forms.
        {Value::indirect(6), Value::direct("abc"), Value::indirect(6), Value::direct("abc")},
        {Value::from_int(1), Value::from_int(2), Value::from_int(1), Value::from_int(2)},
        // A string with anything else: both become Direct strings, numbers as their text.
        {Value::from_int(5), Value::indirect(6), Value::direct("5"), Value::direct("abc")},
        {Value::indirect(6), Value::from_float(1.5f), Value::direct("abc"), Value::direct("1.50000")},
        // An object with Int 0: two objects.
        {Value::from_int(0), obj(2, 1), Value::null_object(), obj(2, 1)},
        // Int and Float: the Int rounds to the nearest Float, ties to even.
        {Value::from_int(16777217), Value::from_float(0.5f), Value::from_float(16777216.0f), Value::from_float(0.5f)},
        {Value::from_float(0.5f), Value::from_int(16777219), Value::from_float(0.5f), Value::from_float(16777220.0f)},
    };
    // In the Int and Float rows, 16777217 lies halfway between the floats 16777216 and 16777218
    // and takes 16777216, the one with the even significand. 16777219 lies halfway between
    // 16777218 and 16777220 and takes 16777220.
    for (const auto& c : cases) {
        const auto got = Value::coerce(c.left, c.right, table);
        ASSERT_TRUE(got) << c.left.debug() << " " << c.right.debug();
        EXPECT_EQ(got->first, c.want_left);
        EXPECT_EQ(got->second, c.want_right);
    }
    // The left operand fails first.
    EXPECT_EQ(Value::coerce(Value::indirect(kMissing), Value::null_object(), table).error(), Error::bad_content());
    // Here the left object cannot become a string, so it fails with bad_type before the right key
    // is looked up.
    EXPECT_EQ(Value::coerce(Value::null_object(), Value::indirect(kMissing), table).error(), Error::bad_type());
    // Only Int 0 pairs with an object; Int 1 and Float 0 do not.
    EXPECT_EQ(Value::coerce(Value::from_int(1), obj(2, 1), table).error(), Error::bad_type());
    EXPECT_EQ(Value::coerce(Value::from_float(0.0f), Value::null_object(), table).error(), Error::bad_type());
}

// The cases follow coerce's pairing. Ints and Floats compare numerically. Strings compare byte by
// byte as unsigned bytes, with a prefix sorting first. Numbers against strings compare by their
// text, so 10 sorts before "9". Objects put null first, then order by index, then by version.
// Pairs that coerce refuses with bad_type come out unordered, while a missing key reached first
// still fails with bad_content.
TEST(Value, Comparison) {
    using O = std::partial_ordering;
    const StringTable table = strings();
    const struct {
        Value left, right;
        std::optional<O> order;  // none: BadValue(Content)
    } cases[] = {
        {Value::from_int(-1), Value::from_int(1), O::less},
        {Value::from_int(16777217), Value::from_float(16777216.0f), O::equivalent},
        {Value::from_float(kNaN), Value::from_float(kNaN), O::unordered},
        {Value::from_float(kNaN), Value::from_int(1), O::unordered},
        {Value::from_float(-0.0f), Value::from_int(0), O::equivalent},
        {Value::direct("abc"), Value::direct("abd"), O::less},
        {Value::direct("ab"), Value::direct("abc"), O::less},
        {Value::direct(""), Value::indirect(18), O::equivalent},
        {Value::direct("\xE9"), Value::direct("z"), O::greater},
        {Value::indirect(6), Value::direct("abc"), O::equivalent},
        {Value::from_int(10), Value::direct("9"), O::less},
        {Value::from_float(1.5f), Value::indirect(12), O::greater},  // "1.50000" after "1.5"
        {Value::from_int(0), Value::null_object(), O::equivalent},
        {Value::null_object(), obj(0, 1), O::less},
        {obj(1, 9), obj(2, 1), O::less},
        {obj(2, 3), obj(2, 1), O::greater},
        {obj(0xFFFFFFFF, 1), obj(1, 1), O::greater},  // unsigned
        {Value::from_int(5), obj(2, 1), O::unordered},
        {Value::from_float(0.0f), Value::null_object(), O::unordered},
        {obj(2, 1), Value::direct("x"), O::unordered},
        {Value::null_object(), Value::indirect(kMissing), O::unordered},
        {Value::indirect(kMissing), Value::direct("x"), std::nullopt},
        {Value::direct("x"), Value::indirect(kMissing), std::nullopt},
        {Value::indirect(kMissing), Value::from_int(1), std::nullopt},
        {Value::indirect(kMissing), Value::null_object(), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = Value::partial_cmp(c.left, c.right, table);
        if (c.order) {
            ASSERT_TRUE(got) << c.left.debug() << " vs " << c.right.debug();
            EXPECT_EQ(*got, *c.order) << c.left.debug() << " vs " << c.right.debug();
        } else {
            EXPECT_EQ(got.error(), Error::bad_content()) << c.left.debug() << " vs " << c.right.debug();
        }
    }
}

// Floats print short forms such as 0.1 and 123456.78, always with a fractional part or an
// exponent. Values from 0.0001 up to 1e15 print plainly, while 1e16, 1e-5 and values beyond them
// use exponent form. Direct strings print quoted with escapes, as the longer case spells out;
// Indirect ones print only their key.
TEST(Value, DebugForms) {
    const struct {
        Value v;
        std::string_view text;
    } cases[] = {
        {Value::from_int(-5), "Int(-5)"},
        {Value::from_float(1.5f), "Float(1.5)"},
        {Value::from_float(2.0f), "Float(2.0)"},
        {Value::from_float(-0.0f), "Float(-0.0)"},
        {Value::from_float(0.1f), "Float(0.1)"},
        {Value::from_float(123456.78f), "Float(123456.78)"},
        {Value::from_float(1e10f), "Float(10000000000.0)"},
        {Value::from_float(1e15f), "Float(1000000000000000.0)"},
        {Value::from_float(1e16f), "Float(1e16)"},
        {Value::from_float(-1.5e20f), "Float(-1.5e20)"},
        {Value::from_float(0.0001f), "Float(0.0001)"},
        {Value::from_float(0.00012f), "Float(0.00012)"},
        {Value::from_float(1e-5f), "Float(1e-5)"},
        {Value::from_float(1e-45f), "Float(1e-45)"},
        {Value::from_float(kNaN), "Float(NaN)"},
        {Value::from_float(-kInf), "Float(-inf)"},
        {Value::indirect(12), "String(Indirect(12))"},
        {Value::direct("abc"), "String(Direct(\"abc\"))"},
        {Value::direct(std::string_view("q\"b\\\t\n\r\0\x1b\xFF\xC2\x85\xC3\xA9", 14)),
         "String(Direct(\"q\\\"b\\\\\\t\\n\\r\\0\\u{1b}\xEF\xBF\xBD\\u{85}\xC3\xA9\"))"},
        {Value::null_object(), "Object(None)"},
        {obj(3, 1), "Object(Some(Handle(3:1)))"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.v.debug(), c.text);
    // The fmt formatter for Value gives the same text as debug().
    EXPECT_EQ(fmt::format("{}", Value::from_int(7)), "Int(7)");
}

// Error debug text names the variant and its payload. Opcodes and procedure ids print in decimal,
// so 0x1234 shows as 4660, and string payloads print quoted.
TEST(VmError, DebugForms) {
    const struct {
        Error e;
        std::string_view text;
    } cases[] = {
        {Error::bad_type(), "BadValue(Type)"},
        {Error::bad_content(), "BadValue(Content)"},
        {Error::halted(), "Halted"},
        {Error::stack_underflow(), "StackUnderflow"},
        {Error::bad_opcode(0x1234), "BadOpcode(4660)"},
        {Error::bad_procedure_id(4294967295u), "BadProcedureId(4294967295)"},
        {Error::bad_metadata("missing procedure table"), "BadMetadata(\"missing procedure table\")"},
        {Error::bad_state("no base set"), "BadState(\"no base set\")"},
        {Error::bad_external_var(SharedBytes("v\xE9")), "BadExternalVar(\"v\xEF\xBF\xBD\")"},
        {Error::unimplemented_opcode(instruction::Opcode::Floor), "UnimplementedOpcode(Floor)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.e.debug(), c.text);
    // Suspend formats through fmt as its bare name.
    EXPECT_EQ(fmt::format("{}", Suspend::GsayEnd), "GsayEnd");
}

}  // namespace
}  // namespace tessarin::vm
