/*
 * Exercises ParseJson's contract: either a value and an empty error, or no value and a readable
 * reason, with no exception escaping. The inputs probe the edges: nesting around the depth cap,
 * numbers around the limits of a double, and text that is cut short or malformed.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/JsonParse.h"

namespace engine {
namespace {

// Nested(2) gives "[[]]", which counts as two levels.
std::string Nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

TEST(JsonParseTest, RefusesWhatTheLibraryWouldThrowOnOrRecurseThroughAndSaysWhy)
{
    struct Case {
        const char* name;
        std::string text;
        const char* error; // nullptr: parses
    } cases[] = {
        {"the cap", Nested(kMaxJsonDepth), nullptr},
        {"one past the cap", Nested(kMaxJsonDepth + 1), "nested deeper than 64 levels"},
        {"three million levels", Nested(3'000'000), "nested deeper than 64 levels"},
        {"largest double", "[1.7976931348623157e308, -1.7976931348623157e308, 4.9e-324, 1e-400]", nullptr},
        {"beyond the double range", "1e400", "number overflow parsing '1e400'"},
        {"below the double range", "[-1e400]", "number overflow parsing '-1e400'"},
        {"just past the double range", "{\"a\": 1e309}", "number overflow parsing '1e309'"},
        {"truncated", "{\"a\": [1, 2", "unexpected end of input"},
        {"empty", "", "unexpected end of input"},
        {"two values", "{} {}", "expected end of input"},
        {"not UTF-8", "\"\xff\"", "ill-formed UTF-8"},
        {"NaN", "[NaN]", "syntax error"},
    };
    // Numbers too small for a double are accepted, so 1e-400 parses, while 1e309 is too large and
    // is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts out filled, so the success branch proves that ParseJson clears the error.
        std::string error = "stale";
        const auto value = ParseJson(c.text, error);
        if (!c.error) {
            EXPECT_TRUE(value.has_value()) << error;
            EXPECT_TRUE(error.empty());
            continue;
        }
        EXPECT_FALSE(value.has_value());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The JSON library's exception prefix must not leak into the message.
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
    }
}

TEST(JsonParseTest, NestedObjectsCountLikeArrays)
{
    std::string text;
    for (int i = 0; i < kMaxJsonDepth; ++i)
        text += "{\"a\":";
    text += "1" + std::string(kMaxJsonDepth, '}');
    std::string error;
    EXPECT_TRUE(ParseJson(text, error).has_value()) << error;
    // The wrapping object adds one level to a text already at the cap, making 65.
    EXPECT_FALSE(ParseJson("{\"b\": " + text + "}", error).has_value());
    EXPECT_EQ(error, "nested deeper than 64 levels");
    // The optional third argument replaces the default cap, so the text that parsed above now
    // fails.
    EXPECT_FALSE(ParseJson(text, error, 10).has_value());
    EXPECT_EQ(error, "nested deeper than 10 levels");
}

} // namespace
} // namespace engine
