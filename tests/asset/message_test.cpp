#include "asset/message.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/memory_reader.hpp"
#include "support/resource_dir.hpp"
#include "support/text_formats.hpp"

namespace tessarin::asset {
namespace {

using Records = std::map<std::int32_t, Message>;

io::Result<Records> parse(std::string_view text) {
    fs::Reader r = test::memory_reader(text, 5);
    auto m = Messages::read(r);
    if (!m) return std::unexpected(m.error());
    Records out;
    for (std::int32_t id : {-5, 0, 1, 2, 100, 2147483647})
        if (const Message* msg = m->get(id)) out[id] = *msg;
    EXPECT_EQ(m->size(), out.size());
    return out;
}

TEST(Messages, ParsesRecordsOfThreeFields) {
    const std::string k1024(1024, 'k');
    const std::pair<std::string_view, Records> cases[] = {
        {"", {}},
        {"only text outside braces\r\n", {}},
        {"{100}{}{Hello}", {{100, {"", "Hello"}}}},
        {"# comment {1}\r\n{sfx}\n{two\r\nlines}\n", {{1, {"sfx", "two\rlines"}}}},
        {"{+2}{}{a { brace}{-5}{}{neg}", {{2, {"", "a { brace"}}, {-5, {"", "neg"}}}},
        {"{1}{}{first}{1}{}{second}", {{1, {"", "second"}}}},
        {"{2147483647}{}{max}", {{2147483647, {"", "max"}}}},
    };
    for (const auto& [text, want] : cases) {
        auto got = parse(text);
        ASSERT_TRUE(got) << text << ": " << got.error().message;
        EXPECT_EQ(*got, want) << text;
    }
    // Exactly 1024 bytes, not counting line feeds, fit in a field.
    auto full = parse("{1}{}{" + k1024.substr(0, 512) + "\n" + k1024.substr(512) + "}");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->at(1).text, k1024);
}

TEST(Messages, FormatErrors) {
    const std::string k1025(1025, 'k');
    const std::pair<std::string, io::Error> cases[] = {
        {"{1}{}{x}}", io::Error::invalid_data("misplaced delimiter")},
        {"{1}{}{" + k1025 + "}", io::Error::invalid_data("field too long")},
        {"{ 1}{}{x}", io::Error::invalid_data("error reading ID field")},
        {"{1e3}{}{x}", io::Error::invalid_data("error reading ID field")},
        {"{}{}{x}", io::Error::invalid_data("error reading ID field")},
        {"{2147483648}{}{x}", io::Error::invalid_data("error reading ID field")},
        {"{1\r\n}{}{x}", io::Error::invalid_data("error reading ID field")},
        {"{1}", io::Error::invalid_data("unexpected eof")},
        {"{1}{}", io::Error::invalid_data("unexpected eof")},
        {"{1}{}{cut", io::Error::unexpected_eof()},
        {"{1", io::Error::unexpected_eof()},
    };
    for (const auto& [text, want] : cases) {
        auto got = parse(text);
        ASSERT_FALSE(got) << text;
        EXPECT_EQ(got.error(), want) << text;
    }
}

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
