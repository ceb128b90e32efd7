#pragma once

// Assembles script programs (INT files) for tests and benchmarks: start-up code, procedure
// entries, name and string tables (handing out their keys), code with labels that are fixed up
// once the layout is known, constants of every kind, and deliberate faults for loader tests.
//
//   ScriptAsm a;
//   const Label body = a.label();
//   a.proc("start", body);
//   a.bind(body).push_int(2).push_int(3).op(Opcode::Add).op(Opcode::Pop).op(Opcode::PopReturn);
//   std::vector<std::uint8_t> file = a.build();
//
// Code goes after the tables unless `startup(offset)` directs it into the 42-byte start-up
// area. The default start-up code halts at offset 0 (a program's first run) and, at offset 24
// where procedures started by the engine return, drops the four values the start pushed (Pop,
// then PopFlagsExit back to the caller's position).
//
// Header-only, so that the benchmarks can use it without the test-support library.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/byte_writer.hpp"
#include "util/fatal.hpp"
#include "vm/error.hpp"
#include "vm/instruction/opcode.hpp"
#include "vm/value.hpp"
#include "vm/vm.hpp"

namespace tessarin::test {

struct Label {
    std::size_t id;
};

// A name or string table as the file holds it. Keys are offsets from the table's start: the
// first entry's key is 6, an entry of length L at key k is followed by the key k + L + 2.
class ScriptTable {
public:
    // The text with its NUL (length = text size + 1); a text already added keeps its key.
    std::uint32_t add(std::string_view text) {
        const std::string bytes = std::string(text) + '\0';
        for (const Entry& e : entries_) {
            if (e.bytes == bytes && e.length == bytes.size()) return e.key;
        }
        return add_padded(text, static_cast<std::uint16_t>(bytes.size()));
    }
    // The text, its NUL, and filler bytes up to `length`.
    std::uint32_t add_padded(std::string_view text, std::uint16_t length) {
        TASSERT(length >= text.size() + 1);
        std::string bytes(text);
        bytes += '\0';
        bytes.append(length - bytes.size(), '#');
        return append(std::move(bytes), length);
    }
    // Exactly these bytes under the length field `length` (default: their size), NUL or not.
    std::uint32_t add_raw(std::string_view bytes, std::optional<std::uint16_t> length = {}) {
        return append(std::string(bytes), length.value_or(static_cast<std::uint16_t>(bytes.size())));
    }

    // Writes this byte length instead of the entries' true length.
    ScriptTable& size_field(std::uint32_t size) {
        size_field_ = size;
        return *this;
    }
    // Leaves out the end marker.
    ScriptTable& without_marker() {
        marker_ = false;
        return *this;
    }
    // Writes an empty table as length 0 and a marker instead of FF FF FF FF.
    ScriptTable& explicit_empty() {
        explicit_empty_ = true;
        return *this;
    }

    std::vector<std::uint8_t> bytes() const {
        ByteWriter w;
        if (entries_.empty() && !explicit_empty_ && !size_field_) {
            w.u32_be(0xFFFFFFFF);
            return w.take();
        }
        std::uint32_t size = 0;
        for (const Entry& e : entries_) size += 2 + static_cast<std::uint32_t>(e.bytes.size());
        w.u32_be(size_field_.value_or(size));
        for (const Entry& e : entries_) w.u16_be(e.length).str(e.bytes);
        if (marker_) w.u16_be(0xFFFF).u16_be(0);
        return w.take();
    }

private:
    struct Entry {
        std::uint32_t key;
        std::string bytes;
        std::uint16_t length;
    };
    std::uint32_t append(std::string bytes, std::uint16_t length) {
        std::uint32_t key = 6;
        if (!entries_.empty()) {
            const Entry& last = entries_.back();
            key = last.key + 2 + static_cast<std::uint32_t>(last.bytes.size());
        }
        entries_.push_back({key, std::move(bytes), length});
        return key;
    }

    std::vector<Entry> entries_;
    std::optional<std::uint32_t> size_field_;
    bool marker_ = true;
    bool explicit_empty_ = false;
};

class ScriptAsm {
public:
    using Opcode = vm::instruction::Opcode;
    static constexpr std::size_t kStartupSize = 42;
    static constexpr std::size_t kReturnPos = 24;

    ScriptAsm() {
        startup(0).op(Opcode::ExitProg);
        while (at_ < kReturnPos) op(Opcode::Noop8000);
        op(Opcode::Pop).op(Opcode::PopFlagsExit);
        while (at_ < kStartupSize) op(Opcode::Noop8000);
        body();
    }

    ScriptTable& names() { return names_; }
    ScriptTable& strings() { return strings_; }

    class ProcEntry;
    // A procedure entry whose body starts at `body`, its name added to the name table; the
    // entry converts to its index and can be refined: a.proc("talk_p_proc", body).arg_count(1).
    ProcEntry proc(std::string_view name, Label body);
    // An entry with this name key, whatever the name table holds there.
    ProcEntry proc_keyed(std::uint32_t name_key, Label body);
    // Writes this procedure count instead of the number of entries.
    ScriptAsm& proc_count(std::uint32_t count) {
        count_ = count;
        return *this;
    }

    // Labels: `label` makes an unbound one, `bind` places it at the emission point.
    Label label() {
        labels_.push_back({});
        return {labels_.size() - 1};
    }
    ScriptAsm& bind(Label l) {
        TASSERT(!labels_.at(l.id).bound);
        labels_[l.id] = {true, in_startup_, at_};
        return *this;
    }
    Label here() {
        const Label l = label();
        bind(l);
        return l;
    }

    // Emission into the start-up area from `offset`, or (the default) into the code after the
    // tables.
    ScriptAsm& startup(std::size_t offset) {
        TASSERT(offset <= kStartupSize);
        in_startup_ = true;
        at_ = offset;
        return *this;
    }
    ScriptAsm& body() {
        in_startup_ = false;
        at_ = code_.size();
        return *this;
    }

    ScriptAsm& op(Opcode op) { return raw_op(vm::instruction::opcode_value(op)); }
    // Any 16-bit code, named or not.
    ScriptAsm& raw_op(std::uint16_t code) { return emit_u16(code); }
    // An opcode followed by a 4-byte operand.
    ScriptAsm& op(Opcode op, std::uint32_t operand) { return raw_op(vm::instruction::opcode_value(op)).emit_u32(operand); }
    ScriptAsm& raw(std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) emit_u8(b);
        return *this;
    }

    // Constants.
    ScriptAsm& push_int(std::int32_t v) { return op(Opcode::ConstShort, static_cast<std::uint32_t>(v)); }
    ScriptAsm& push_long(std::int32_t v) { return op(Opcode::ConstLong, static_cast<std::uint32_t>(v)); }
    ScriptAsm& push_float(float v) { return op(Opcode::ConstFloat, std::bit_cast<std::uint32_t>(v)); }
    // A text of the string table (added when new).
    ScriptAsm& push_string(std::string_view text) { return op(Opcode::ConstString, strings_.add(text)); }
    // ConstString with any operand (a key, or one that names no entry).
    ScriptAsm& push_string_key(std::int32_t key) { return op(Opcode::ConstString, static_cast<std::uint32_t>(key)); }
    // The label's final position, as an Int.
    ScriptAsm& push_address(Label l) {
        raw_op(vm::instruction::opcode_value(Opcode::ConstShort));
        fixups_.push_back({in_startup_, at_, l});
        return emit_u32(0);
    }

    // The final code position of a bound label (valid once every table entry is added).
    std::size_t address(Label l) const {
        const LabelPos& p = labels_.at(l.id);
        TASSERT(p.bound);
        return p.startup ? p.offset : body_start() + p.offset;
    }
    // The position where the code after the tables starts.
    std::size_t body_start() const {
        return kStartupSize + 4 + 24 * procs_.size() + names_.bytes().size() + strings_.bytes().size();
    }

    // The built program loaded for `vm`; a program that does not load is a broken fixture
    // (fatal).
    std::shared_ptr<const vm::Program> load(const vm::Vm& vm, std::string name = "test") const {
        auto program = vm::Program::load(std::move(name), build(), vm.instructions());
        if (!program) util::fatalf("assembled program does not load: {}", program.error());
        return *program;
    }

    std::vector<std::uint8_t> build() const {
        ByteWriter w;
        w.bytes(startup_);
        w.u32_be(count_.value_or(static_cast<std::uint32_t>(procs_.size())));
        for (const Proc& p : procs_) {
            w.u32_be(p.name_key).u32_be(p.flags).u32_be(p.delay_ms);
            w.u32_be(p.condition ? static_cast<std::uint32_t>(address(*p.condition)) : 0);
            w.u32_be(static_cast<std::uint32_t>(address(p.body))).u32_be(p.arg_count);
        }
        w.bytes(names_.bytes()).bytes(strings_.bytes());
        const std::size_t start = w.size();
        w.bytes(code_);
        for (const Fixup& f : fixups_) {
            w.patch_u32_be(f.startup ? f.offset : start + f.offset, static_cast<std::uint32_t>(address(f.target)));
        }
        return w.take();
    }

private:
    struct LabelPos {
        bool bound = false;
        bool startup = false;
        std::size_t offset = 0;
    };
    struct Fixup {
        bool startup;
        std::size_t offset;
        Label target;
    };
    struct Proc {
        std::uint32_t name_key = 0;
        Label body{0};
        std::uint32_t flags = 0;
        std::uint32_t delay_ms = 0;
        std::optional<Label> condition;
        std::uint32_t arg_count = 0;
    };

    ScriptAsm& emit_u8(std::uint8_t b) {
        std::vector<std::uint8_t>& out = in_startup_ ? startup_ : code_;
        if (in_startup_) TASSERT(at_ < kStartupSize);
        if (at_ < out.size()) out[at_] = b;
        else out.push_back(b);
        ++at_;
        return *this;
    }
    ScriptAsm& emit_u16(std::uint16_t v) { return emit_u8(static_cast<std::uint8_t>(v >> 8)).emit_u8(static_cast<std::uint8_t>(v)); }
    ScriptAsm& emit_u32(std::uint32_t v) {
        return emit_u16(static_cast<std::uint16_t>(v >> 16)).emit_u16(static_cast<std::uint16_t>(v));
    }

    std::vector<std::uint8_t> startup_ = std::vector<std::uint8_t>(kStartupSize, 0);
    std::vector<std::uint8_t> code_;
    bool in_startup_ = false;
    std::size_t at_ = 0;
    ScriptTable names_;
    ScriptTable strings_;
    std::vector<Proc> procs_;
    std::optional<std::uint32_t> count_;
    std::vector<LabelPos> labels_;
    std::vector<Fixup> fixups_;
};

class ScriptAsm::ProcEntry {
public:
    ProcEntry(ScriptAsm& a, std::uint32_t index) : asm_(a), index_(index) {}
    operator std::uint32_t() const { return index_; }  // NOLINT: an entry stands for its index
    std::uint32_t index() const { return index_; }

    ProcEntry& flags(std::uint32_t bits) { return edit([&](Proc& p) { p.flags = bits; }); }
    ProcEntry& delay_ms(std::uint32_t ms) { return edit([&](Proc& p) { p.delay_ms = ms; }); }
    ProcEntry& condition(Label l) { return edit([&](Proc& p) { p.condition = l; }); }
    ProcEntry& arg_count(std::uint32_t count) { return edit([&](Proc& p) { p.arg_count = count; }); }

private:
    template <typename F>
    ProcEntry& edit(F f) {
        f(asm_.procs_[index_]);
        return *this;
    }
    ScriptAsm& asm_;
    std::uint32_t index_;
};

inline ScriptAsm::ProcEntry ScriptAsm::proc(std::string_view name, Label body) {
    return proc_keyed(names_.add(name), body);
}

inline ScriptAsm::ProcEntry ScriptAsm::proc_keyed(std::uint32_t name_key, Label body) {
    Proc p;
    p.name_key = name_key;
    p.body = body;
    procs_.push_back(p);
    return ProcEntry(*this, static_cast<std::uint32_t>(procs_.size() - 1));
}

}  // namespace tessarin::test

// Test failures print VM values and errors in their debug forms.
namespace tessarin::vm {
inline void PrintTo(const Value& v, std::ostream* os) { *os << v.debug(); }
inline void PrintTo(const Error& e, std::ostream* os) { *os << e.debug(); }
}  // namespace tessarin::vm
