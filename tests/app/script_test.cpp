/*
 * Feeds short scripts to parseScript and checks both results it can give: the list of commands, or
 * a ScriptError whose describe() reads "script:LINE: message". Each test parses its own text and
 * shares nothing with the others. The variant is asserted to hold the expected alternative before
 * std::get, which would otherwise throw. Messages are compared whole, so a reworded message or a
 * changed limit in the parser has to be changed here too.
 */
#include <gtest/gtest.h>

#include "app/script.hpp"

using app::parseScript;
using app::ScriptCommand;
using app::ScriptError;

namespace {

TEST(ScriptParser, ReadsEveryCommandSkippingCommentsAndBlankLines) {
    const auto result = parseScript(
        "# a ride\n"
        "frames 3\n"
        "\n"
        "seconds 1.5   # wait\n"
        "until playerBIKEControl.carSpeed >= 6 within 10\n"
        "click garage\n"
        "pref mode string grass\n"
        "pref lastscore int -4\n"
        "print pref mode\n"
        "print scene\n"
        "print GamePlayController.score\n"
        "slide density 45.9\r\n"
        "tilt -0.5\n"
        "screen 2400 1080\n"
        "wheel -2\n"
        "print hash\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(result));
    const auto& c = std::get<std::vector<ScriptCommand>>(result);
    // Sixteen script lines less the comment line and the blank one leave fourteen commands. An
    // assertion, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(c.size(), 14u);
    EXPECT_EQ(c[0].kind, ScriptCommand::Kind::Frames);
    EXPECT_EQ(c[0].number, 3);
    EXPECT_EQ(c[1].line, 4);
    EXPECT_EQ(c[2].kind, ScriptCommand::Kind::Until);
    // The three parts of "carSpeed >= 6 within 10" land in separate members: the comparison, the
    // value compared against and the time limit.
    EXPECT_EQ(c[2].op, app::CompareOp::Ge);
    EXPECT_EQ(c[2].value.number, 6);
    EXPECT_EQ(c[2].within, 10);
    EXPECT_EQ(c[4].text, "grass");
    EXPECT_EQ(c[5].number, -4);
    EXPECT_EQ(c[6].kind, ScriptCommand::Kind::PrintPref);
    EXPECT_EQ(c[7].kind, ScriptCommand::Kind::PrintScene);
    EXPECT_EQ(c[8].kind, ScriptCommand::Kind::PrintField);
    EXPECT_EQ(c[9].name, "density");
    // 45.9 has no exact binary form, hence the comparison as floats with a small tolerance; -0.5
    // below is exact and can be compared directly. This line of the script ends in \r\n, so the
    // carriage return must not spoil the number.
    EXPECT_FLOAT_EQ(static_cast<float>(c[9].number), 45.9f);
    EXPECT_EQ(c[10].number, -0.5);
    EXPECT_EQ(c[11].kind, ScriptCommand::Kind::Screen);
    EXPECT_EQ(c[11].number, 2400);
    EXPECT_EQ(c[11].number2, 1080);
    EXPECT_EQ(c[12].kind, ScriptCommand::Kind::Wheel);
    EXPECT_EQ(c[12].number, -2);
    EXPECT_EQ(c[13].kind, ScriptCommand::Kind::PrintHash);
}

TEST(ScriptParser, StringPrefKeepsItsSpaces) {
    const auto result = parseScript("pref name string  two words \n");
    ASSERT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(result));
    // Unquoted text runs to the end of the line: the blanks before and after it are dropped, the
    // one between the words stays.
    EXPECT_EQ(std::get<std::vector<ScriptCommand>>(result)[0].text, "two words");
}

TEST(ScriptParser, PrintNamesAWordOrAQuotedNameWithSpaces) {
    const auto result = parseScript("print text \"Best Score\"\nprint active  \"a  b\" \nprint count Player\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(result));
    const auto& c = std::get<std::vector<ScriptCommand>>(result);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].kind, ScriptCommand::Kind::PrintText);
    EXPECT_EQ(c[0].name, "Best Score");
    EXPECT_EQ(c[1].kind, ScriptCommand::Kind::PrintActive);
    // Blanks outside the quotes are skipped, but both blanks between a and b survive, and the
    // quotes themselves are not part of the name.
    EXPECT_EQ(c[1].name, "a  b");
    EXPECT_EQ(c[2].name, "Player");
}

TEST(ScriptParser, MalformedLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* script;
        const char* expected;
    };
    const Case cases[] = {
        {"frames 2\nfly away\n", "script:2: unknown command \"fly\""},
        {"frames -1\n", "script:1: frames takes a whole number of frames, 0 to 1000000000"},
        {"frames 1.5\n", "script:1: frames takes a whole number of frames, 0 to 1000000000"},
        {"frames 9223372036854775807\n", "script:1: frames takes a whole number of frames, 0 to 1000000000"},
        {"seconds soon\n", "script:1: seconds takes a number of seconds, 0 to 10000000"},
        {"seconds 1e308\n", "script:1: seconds takes a number of seconds, 0 to 10000000"},
        {"\n\nuntil x ~ 3 within 2\n", "script:3: unknown comparison \"~\" (use == != < <= > >=)"},
        {"until x == 3 after 2\n", "script:1: expected: until FIELD OP VALUE within SECONDS"},
        {"until scene < menu within 2\n", "script:1: only == and != compare text"},
        {"pref carno int 1.5\n", "script:1: pref int takes a 32-bit whole number"},
        {"pref carno int 9999999999\n", "script:1: pref int takes a 32-bit whole number"},
        {"pref carno float 1\n", "script:1: pref type must be int or string"},
        {"click\n", "script:1: click takes one argument"},
        {"slide density\n", "script:1: slide takes a slider name and a number"},
        {"screen 2400\n", "script:1: screen takes a width and a height in pixels, 320x240 to 16384x16384"},
        {"screen 100 100\n", "script:1: screen takes a width and a height in pixels, 320x240 to 16384x16384"},
        {"wheel many\n", "script:1: wheel takes a number of notches, -100 to 100 (up is positive)"},
        {"print text Best Score\n", "script:1: print text takes one name: a word, or \"a name\" in quotes"},
        {"print active \"Best Score\n", "script:1: print active takes one name: a word, or \"a name\" in quotes"},
        {"print text \"\"\n", "script:1: print text takes one name: a word, or \"a name\" in quotes"},
        {"print text \"a\"b\"\n", "script:1: print text takes one name: a word, or \"a name\" in quotes"},
        {"key hyperspace\n", "script:1: unknown key \"hyperspace\" (keys: a to z, 0 to 9, f1 to f12, escape, space, "
                              "return, tab, backspace, up, down, left, right)"},
        {"key f13\n", "script:1: unknown key \"f13\" (keys: a to z, 0 to 9, f1 to f12, escape, space, "
                       "return, tab, backspace, up, down, left, right)"},
        {"pref \"\" int 1\n", "script:1: pref takes a key: a word, or \"a key\" in quotes"},
        {"pref a\"b int 1\n", "script:1: pref takes a key: a word, or \"a key\" in quotes"},
        {"pref \"a b int 1\n", "script:1: pref takes a key: a word, or \"a key\" in quotes"},
        {"print pref \"\"\n", "script:1: print pref takes one name: a word, or \"a name\" in quotes"},
        {"print\n", "script:1: expected: print FIELD, print scene, print audio, print hash, print pref KEY, print active NAME, print text NAME or print count TAG"},
    };
    for (const Case& c : cases) {
        const auto result = parseScript(c.script);
        // A script that parses after all ends the whole test here, since there is no error to
        // read; a wrong message below only marks its row and the loop goes on. The script is
        // printed to tell which row failed.
        ASSERT_TRUE(std::holds_alternative<ScriptError>(result)) << c.script;
        EXPECT_EQ(std::get<ScriptError>(result).describe(), c.expected) << c.script;
    }
}

TEST(ScriptParser, NamesAreAtMost256CharactersAndKeysAreKnownKeysInAnyCase) {
    // Exactly at the limit: 256 characters must pass, and the one added below makes 257, which
    // must fail with that length in the message.
    const std::string longest(256, 'x');
    for (const std::string verb : {"click", "call", "hold", "print text", "pref"}) {
        SCOPED_TRACE(verb);
        // A pref needs a type and a value after its key; without them it would be refused for that
        // instead of for the length of the name.
        const std::string tail = verb == "pref" ? " int 1\n" : "\n";
        EXPECT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(parseScript(verb + " " + longest + tail)));
        const auto tooLong = parseScript(verb + " " + longest + "y" + tail);
        ASSERT_TRUE(std::holds_alternative<ScriptError>(tooLong));
        EXPECT_EQ(std::get<ScriptError>(tooLong).describe(), "script:1: a name is at most 256 characters (this one has 257)");
    }
    // Mixes capitals, a digit and named keys. Only acceptance is checked: six lines must give six
    // commands.
    const auto keys = parseScript("key F9\nkey escape\nkey w\nkey 7\nkey f12\nkey Space\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(keys));
    EXPECT_EQ(std::get<std::vector<ScriptCommand>>(keys).size(), 6u);
}

TEST(ScriptParser, APrefKeyIsReadAsPrintPrefReadsIt) {
    const auto result = parseScript("pref \"two words\" string  a b \nprint pref \"two words\"\npref plain int 3\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(result));
    const auto& c = std::get<std::vector<ScriptCommand>>(result);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].name, "two words");
    // The key's closing quote ends the name, so the type and the text are read after it. The text
    // needs no quotes and loses its outer blanks, as in "  a b ".
    EXPECT_EQ(c[0].text, "a b");
    // Both commands must arrive at the same name, or a preference set under a quoted key could not
    // be printed by that key.
    EXPECT_EQ(c[1].name, c[0].name);
    EXPECT_EQ(c[2].name, "plain");
    EXPECT_EQ(c[2].number, 3);
}

}  // namespace
