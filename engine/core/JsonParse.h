#pragma once
// JSON text to values, for every file the game reads: one place that decides what a hostile file can do.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// How deep objects and arrays may nest, the outermost one included. Our own files use a handful of levels;
/// the cap keeps a hostile file from exhausting the stack in the library's recursive copy, compare and dump.
inline constexpr int kMaxJsonDepth = 64;

/// Parses text as one JSON value and never throws. Text that is not JSON, that holds a number beyond the
/// double range (1e400) or that nests deeper than maxDepth gives nothing, and error says what was wrong in
/// words for a log line ("number overflow parsing '1e400'", "nested deeper than 64 levels"). Stops at the
/// first level past the cap, so a deep file costs no more than its first maxDepth levels.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error, int maxDepth = kMaxJsonDepth);

} // namespace engine
