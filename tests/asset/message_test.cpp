/*
 * Tests the parser for message files, whose records are three braced fields: an ID, an audio name
 * and the text. The parse helper feeds text through a test reader that hands it out in small
 * reads, so field and line-break handling is exercised across read boundaries. It then turns the
 * resulting table into a map by probing a fixed set of IDs. The tests cover accepted layouts, line
 * breaks inside fields, the per-field length limit, each format error, and finding a file under a
 * language directory.
 */
#include "asset/message.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "support/memory_reader.hpp"
#include "support/resource_dir.hpp"
#include "support/text_formats.hpp"

namespace tessarin::asset {
namespace {

using Records = std::map<std::int32_t, Message>;

// The chunk bounds how many bytes each read of the test reader returns; the default of 5 splits
// most fields across reads.
io::Result<Records> parse(std::string_view text, std::size_t chunk = 5) {
    fs::Reader r = test::memory_reader(text, chunk);
    auto m = Messages::read(r);
    if (!m) return std::unexpected(m.error());
    Records out;
    // Only these IDs are probed, so every case must use IDs from this list; a record under any
    // other ID is caught by the size check below.
    for (std::int32_t id : {-5, 0, 1, 2, 100, 2147483647})
        if (const Message* msg = m->get(id)) out[id] = *msg;
    // The table's size must match the probed records. For example, a stray record under ID 3 would
    // give size 1 against 0 found.
    EXPECT_EQ(m->size(), out.size());
    return out;
}

TEST(Messages, ParsesRecordsOfThreeFields) {
    // In each expected Message the audio comes first and the text second. Text outside braces is
    // ignored and "+2" is a valid ID. An opening brace inside a text is kept. A repeated ID keeps
    // the last record, and the largest 32-bit ID is accepted.
    const std::pair<std::string_view, Records> cases[] = {
        {"", {}},
        {"only text outside braces\r\n", {}},
        {"{100}{}{Hello}", {{100, {"", "Hello"}}}},
        {"# comment {1}\r\n{sfx}\n{two\r\nlines}\n", {{1, {"sfx", "twolines"}}}},
        {"{+2}{}{a { brace}{-5}{}{neg}", {{2, {"", "a { brace"}}, {-5, {"", "neg"}}}},
        {"{1}{}{first}{1}{}{second}", {{1, {"", "second"}}}},
        {"{2147483647}{}{max}", {{2147483647, {"", "max"}}}},
    };
    for (const auto& [text, want] : cases) {
        auto got = parse(text);
        ASSERT_TRUE(got) << text << ": " << got.error().message;
        EXPECT_EQ(*got, want) << text;
    }
}

// Texts are wrapped over DOS lines inside their braces: a line break is no part of the text.
TEST(Messages, LineBreaksInsideAFieldAreDropped) {
    // Puts the CR of "{1}{}{ab\r\ncd}" at the last byte of the reader's first buffer.
    const std::string to_the_buffer_end(fs::kBufferSize - 9, ' ');
    // LF and CRLF are dropped wherever they occur, in the ID and audio fields too. A lone CR is
    // kept, so "\r\r\n" leaves one CR. The last case pads the text so the CR and LF meet at the
    // reader's first buffer boundary.
    const std::pair<std::string, std::string> cases[] = {
        {"{1}{}{ab\ncd}", "abcd"},
        {"{1}{}{ab\r\ncd}", "abcd"},
        {"{1}{}{A tall stranger watches you from \r\nthe shadows.}", "A tall stranger watches you from the shadows."},
        {"{1}{}{ab\rcd}", "ab\rcd"},
        {"{1}{}{ab\r}", "ab\r"},
        {"{1}{}{ab\r\r\ncd\r\n}", "ab\rcd"},
        {"{1\r\n}{\r\n}{x}", "x"},
        {to_the_buffer_end + "{1}{}{ab\r\ncd}", "abcd"},
    };
    // Whole, and a byte at a time, so that every CR and its LF come in separate reads.
    for (const std::size_t chunk : {SIZE_MAX, std::size_t{1}}) {
        for (const auto& [text, want] : cases) {
            // The padding spaces are cut from the failure message so that only the record is
            // shown.
            const std::string shown = text.substr(text.find('{'));
            auto got = parse(text, chunk);
            ASSERT_TRUE(got) << shown << ": " << got.error().message;
            EXPECT_EQ(*got, (Records{{1, {"", want}}})) << shown << " chunk " << chunk;
        }
    }
}

// 1024 bytes fit in a field; line breaks do not count, a lone CR does.
TEST(Messages, FieldLimitCountsTheTextAndLoneCarriageReturns) {
    // 1024 bytes is the largest text a field accepts.
    const std::string k1024(1024, 'k');
    std::string wrapped;
    // Ten 100-byte lines and one of 24, each ending in CRLF, give 1024 text bytes plus 22 bytes of
    // breaks; the breaks do not count toward the limit.
    for (std::size_t at = 0; at < k1024.size(); at += 100) wrapped += k1024.substr(at, 100) + "\r\n";
    // 1023 k plus a lone CR is exactly 1024 and passes. 1024 k plus a CR, or 1025 k, is one byte
    // over and fails.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {wrapped, k1024},
        {k1024 + "\n", k1024},
        {k1024.substr(1) + "\r", k1024.substr(1) + "\r"},
        {k1024 + "k", std::nullopt},
        {k1024 + "\r", std::nullopt},
        {wrapped + "k", std::nullopt},
    };
    for (const auto& [text, want] : cases) {
        auto got = parse("{1}{}{" + text + "}");
        if (want) {
            ASSERT_TRUE(got) << text.size() << ": " << got.error().message;
            EXPECT_EQ(got->at(1).text, *want);
        } else {
            ASSERT_FALSE(got) << text.size();
            // An over-long field is reported as invalid data, not as a read error.
            EXPECT_EQ(got.error(), io::Error::invalid_data("field too long"));
        }
    }
}

TEST(Messages, FormatErrors) {
    // "{1\r}" fails although "{1\r\n}" parses, because a lone CR stays in the ID. A cut after a
    // complete field, with no next brace, is invalid data "unexpected eof". A cut inside an open
    // field is the reader's own unexpected_eof error.
    const std::pair<std::string, io::Error> cases[] = {
        {"{1}{}{x}}", io::Error::invalid_data("misplaced delimiter")},
        {"{ 1}{}{x}", io::Error::invalid_data("error reading ID field")},
        {"{1e3}{}{x}", io::Error::invalid_data("error reading ID field")},
        {"{}{}{x}", io::Error::invalid_data("error reading ID field")},
        {"{2147483648}{}{x}", io::Error::invalid_data("error reading ID field")},
        {"{1\r}{}{x}", io::Error::invalid_data("error reading ID field")},
        {"{1}", io::Error::invalid_data("unexpected eof")},
        {"{1}{}", io::Error::invalid_data("unexpected eof")},
        {"{1}{}{cut", io::Error::unexpected_eof()},
        {"{1}{}{cut\r", io::Error::unexpected_eof()},
        {"{1", io::Error::unexpected_eof()},
    };
    for (const auto& [text, want] : cases) {
        auto got = parse(text);
        ASSERT_FALSE(got) << text;
        EXPECT_EQ(got.error(), want) << text;
    }
}

// read_file looks under text/<language>/ inside the data directory. A missing file is reported
// with that whole relative path, and text() gives nullopt for an absent ID.
TEST(Messages, ReadFileLooksUnderTheLanguage) {
    test::ResourceDir dir;
    dir.data_file("text/english/game/misc.msg", test::MsgWriter().add(2000, "Too far away.").add(7, "x", "snd").build());
    const auto fs = dir.file_system();
    auto m = Messages::read_file(*fs, "english", "game/misc.msg");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text(2000), "Too far away.");
    EXPECT_EQ(m->get(7)->audio, "snd");
    EXPECT_EQ(m->text(8), std::nullopt);
    EXPECT_EQ(Messages::read_file(*fs, "german", "game/misc.msg").error(),
              io::Error::not_found("file not found: text/german/game/misc.msg"));
}

}  // namespace
}  // namespace tessarin::asset
