#include "engine/core/JsonParse.h"

#include <exception>

namespace engine {
namespace {

struct TooDeep {};

// The library's messages start with "[json.exception.parse_error.101] "; the rest is what a log needs.
std::string Reason(const std::exception& e)
{
    std::string_view what = e.what();
    if (what.starts_with("[json.exception."))
        if (const size_t end = what.find("] "); end != std::string_view::npos)
            what.remove_prefix(end + 2);
    return std::string(what);
}

} // namespace

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error, int maxDepth)
{
    using Event = nlohmann::json::parse_event_t;
    error.clear();
    // The callback hears each object and array as it opens, with the number of containers around it; throwing
    // there ends the parse before anything deeper is read.
    auto guard = [maxDepth](int depth, Event event, nlohmann::json&) {
        if ((event == Event::object_start || event == Event::array_start) && depth >= maxDepth)
            throw TooDeep{};
        return true;
    };
    try {
        return nlohmann::json::parse(text, guard);
    } catch (const TooDeep&) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    } catch (const std::exception& e) {
        error = Reason(e); // parse errors and numbers beyond the double range alike
    }
    return std::nullopt;
}

} // namespace engine
