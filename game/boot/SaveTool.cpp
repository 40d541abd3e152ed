/*
 * Runs one command of the throng-save command line against BinaryPrefs and returns the
 * process-style result: 0 for success, 1 when a folder, key or file fails, 2 for wrong usage.
 * SaveTool::Run settles the data folder first, then matches the command together with its argument
 * count. For set, text goes through ParseValue and a finiteness check into SetObject; for get,
 * GetObject's value goes through ValueJson, which hands record members to MemberJson. List prints
 * key names through ListedKey or as a JSON array. Results go to out and every message to err, so
 * output can be piped.
 */
#include "game/boot/SaveTool.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Paths.h"
#include "game/boot/BinaryPrefs.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json; // keeps a record's members in declaration order

// The type names here are those ParseValue compares against; a new type has to be added in both
// places.
constexpr const char* kUsage =
    "usage: throng-save [--dir DIR] list [--json]\n"
    "       throng-save [--dir DIR] get KEY\n"
    "       throng-save [--dir DIR] set KEY TYPE VALUE   (TYPE: int, bool, float, double, string, long)\n"
    "       throng-save [--dir DIR] delete KEY\n";

// Returns the exit code 2 itself, so a caller can end with "return Usage(...)". An empty problem
// prints the usage text alone.
int Usage(std::ostream& err, const std::string& problem)
{
    if (!problem.empty())
        err << "throng-save: " << problem << "\n";
    err << kUsage;
    return 2;
}

Json FloatJson(float v)
{
    // Printed through its shortest decimal form, so 0.1f shows as 0.1 rather than as the double it widens to.
    char text[32];
    // 32 characters hold the shortest form of any float with room to spare. to_chars writes no
    // terminator, and strtod needs one, hence the next line.
    auto result = std::to_chars(text, text + sizeof text, v);
    *result.ptr = '\0';
    return std::strtod(text, nullptr);
}

// Joins several lambdas into one visitor. Where a lambda naming the exact type and the generic
// "const auto&" one both fit, the exact one wins, so the generic lambda only gets what the others
// leave.
template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

Json MemberJson(const nrbf::MemberValue& value)
{
    // An absent string or list becomes null, which keeps it distinct from an empty one, shown as
    // "" or [].
    return std::visit(Overloaded{
                          [](float v) { return FloatJson(v); },
                          [](nrbf::NetDateTime v) {
                              return Json{{"ticks", v.Ticks()}, {"kind", v.KindBits()}};
                          },
                          [](const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); },
                          [](const std::optional<nrbf::NetIntList>& v) {
                              if (!v)
                                  return Json(nullptr);
                              Json items = Json::array();
                              for (int32_t item : v->Items())
                                  items.push_back(item);
                              return items;
                          },
                          [](const auto& v) { return Json(v); },
                      },
                      value);
}

Json ValueJson(const BinaryPrefs::Value& value)
{
    return std::visit(Overloaded{
                          [](float v) { return FloatJson(v); },
                          [](const nrbf::ClassRecord& record) {
                              Json object = Json::object();
                              // Assigning by name means a repeated member name would keep its
                              // first position and its last value.
                              for (const nrbf::ClassMember& member : record.members)
                                  object[member.name] = MemberJson(member.value);
                              return object;
                          },
                          [](const auto& v) { return Json(v); },
                      },
                      value);
}

template <typename T>
bool ParseNumber(const std::string& text, T& out)
{
    // The whole text must be the number: "12x" stops at the x, so ptr is not end, and fails.
    // Out-of-range input such as 3000000000 for an int32_t fails through ec. Leading blanks and a
    // leading '+' are refused too, but "inf" and "nan" parse for float and double, which is why
    // Run checks finiteness afterwards.
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, out);
    return result.ec == std::errc() && result.ptr == end && !text.empty();
}

// Gives nothing both for an unknown type and for text that does not fit the type; Run reports the
// two with the same message. A string is taken as it is, even when empty.
std::optional<BinaryPrefs::Value> ParseValue(const std::string& type, const std::string& text)
{
    if (type == "string")
        return text;
    if (type == "bool") {
        if (text == "true" || text == "1")
            return true;
        if (text == "false" || text == "0")
            return false;
        return std::nullopt;
    }
    if (type == "int") {
        int32_t v = 0;
        return ParseNumber(text, v) ? std::optional<BinaryPrefs::Value>(v) : std::nullopt;
    }
    if (type == "long") {
        int64_t v = 0;
        return ParseNumber(text, v) ? std::optional<BinaryPrefs::Value>(v) : std::nullopt;
    }
    if (type == "float") {
        float v = 0;
        return ParseNumber(text, v) ? std::optional<BinaryPrefs::Value>(v) : std::nullopt;
    }
    if (type == "double") {
        double v = 0;
        return ParseNumber(text, v) ? std::optional<BinaryPrefs::Value>(v) : std::nullopt;
    }
    return std::nullopt;
}

// The length of the UTF-8 sequence starting at text[i], or 0 when the bytes there are not one.
size_t Utf8SequenceLength(std::string_view text, size_t i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A continuation byte
    // such as 0xA9 matches no pattern and gives 0.
    size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // Checked before the loop so that text[i + k] stays inside the text: a lone 0xC3 at the end
    // asks for two bytes and gets 0.
    if (length == 0 || i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 0;
    return length;
}

// One line per key: as it is when that cannot be misread, else in double quotes with \" \\ \n \r \t and \xHH
// (other control bytes, bytes that are not UTF-8). A line starting with a quote is always a quoted key.
std::string ListedKey(std::string_view key)
{
    bool plain = !key.empty() && key.front() != '"';
    // A length of 0 would not advance i, but it also clears plain, which ends the loop.
    for (size_t i = 0; plain && i < key.size();) {
        const auto c = static_cast<unsigned char>(key[i]);
        const size_t length = Utf8SequenceLength(key, i);
        plain = length > 0 && c >= 0x20 && c != 0x7F;
        i += length;
    }
    if (plain)
        return std::string(key);

    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string quoted = "\"";
    for (size_t i = 0; i < key.size();) {
        const auto c = static_cast<unsigned char>(key[i]);
        const size_t length = Utf8SequenceLength(key, i);
        // Multi-byte characters are copied whole; taken byte by byte they would not be recognised
        // as characters.
        if (length > 1) {
            quoted.append(key.substr(i, length));
            i += length;
            continue;
        }
        // Steps over one byte even when length is 0, so a broken sequence is escaped byte by byte
        // and the loop still advances.
        ++i;
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            if (length == 1 && c >= 0x20 && c != 0x7F) {
                quoted += static_cast<char>(c);
            } else {
                quoted += "\\x";
                // High half first, then low: byte 0x07 becomes \x07.
                quoted += kHex[c >> 4];
                quoted += kHex[c & 15];
            }
        }
    }
    quoted += '"';
    return quoted;
}

int List(bool asJson, std::ostream& out, std::ostream& err)
{
    BinaryPrefs::Listing listing = BinaryPrefs::ReadAll();
    if (!listing.listed) {
        err << "throng-save: cannot list " << engine::Paths::DataDir().string() << ": " << listing.error << "\n";
        return 1;
    }
    // Damaged keys are listed too (they are in the folder), and named on stderr.
    std::vector<std::string> keys;
    for (const auto& entry : listing.values)
        keys.push_back(entry.first);
    keys.insert(keys.end(), listing.unreadable.begin(), listing.unreadable.end());
    // The damaged keys were appended after the readable ones; sorting puts them in their place
    // among the others.
    std::sort(keys.begin(), keys.end());
    if (asJson) {
        // JSON strings cannot hold bytes that are not UTF-8: those print as U+FFFD.
        out << Json(keys).dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    } else {
        for (const std::string& key : keys)
            out << ListedKey(key) << "\n";
    }
    for (const std::string& key : listing.unreadable)
        err << "throng-save: the file of " << ListedKey(key) << " could not be read (see the log)\n";
    // A damaged file makes the result 1 although the full list has been printed.
    return listing.unreadable.empty() ? 0 : 1;
}

} // namespace

int SaveTool::Run(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    size_t at = 0;
    if (at < args.size() && args[at] == "--dir") {
        if (at + 1 >= args.size())
            return Usage(err, "--dir needs a folder");
        // The data folder would be created on first use: a mistyped one must not list as an empty store.
        std::error_code ec;
        // The error_code form does not throw; a path that cannot be examined is reported like a
        // missing one.
        if (!std::filesystem::exists(args[at + 1], ec)) {
            err << "throng-save: no folder " << args[at + 1] << "\n";
            return 1;
        }
        engine::Paths::SetDataDirOverride(args[at + 1]);
        // Entries cached from the previous folder must not answer for the new one. The override
        // itself stays set after Run returns.
        BinaryPrefs::ResetCache();
        at += 2;
    }
    if (at >= args.size())
        return Usage(err, "");
    const std::string& command = args[at];
    std::span<const std::string> rest = args.subspan(at + 1);

    // A known command with the wrong number of arguments matches none of these conditions and ends
    // in the usage error at the bottom.
    if (command == "list" && (rest.empty() || (rest.size() == 1 && rest[0] == "--json")))
        return List(!rest.empty(), out, err);
    if (command == "get" && rest.size() == 1) {
        // The hard check looks for the file, so a missing key and a damaged file get different
        // messages.
        if (!BinaryPrefs::HasKey(rest[0], true)) {
            err << "throng-save: no value stored under '" << rest[0] << "'\n";
            return 1;
        }
        std::optional<BinaryPrefs::Value> value = BinaryPrefs::GetObject(rest[0]);
        if (!value) {
            err << "throng-save: the file of '" << rest[0] << "' could not be read (see the log above)\n";
            return 1;
        }
        out << ValueJson(*value).dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
        return 0;
    }
    if (command == "set" && rest.size() == 3) {
        std::optional<BinaryPrefs::Value> value = ParseValue(rest[1], rest[2]);
        if (!value)
            return Usage(err, "'" + rest[2] + "' is not a valid " + rest[1]);
        // The file could hold them, but no value the game keeps means NaN or infinity (a balance of inf stays
        // inf whatever is spent), and get could not show them: JSON has neither.
        const bool finite = std::visit(
            [](const auto& v) {
                // Only float and double reach isfinite; the other alternatives, strings and
                // records among them, could not be passed to it and count as finite.
                if constexpr (std::is_floating_point_v<std::decay_t<decltype(v)>>)
                    return std::isfinite(v);
                return true;
            },
            *value);
        if (!finite)
            return Usage(err,
                         "'" + rest[2] + "' is not a finite number; a " + rest[1] + " save holds no NaN or infinity");
        // SetObject writes the file directly, so no ForceSave or SaveChanges has to follow.
        if (!BinaryPrefs::SetObject(rest[0], *value)) {
            err << "throng-save: could not write '" << rest[0] << "' (see the log)\n";
            return 1;
        }
        return 0;
    }
    if (command == "delete" && rest.size() == 1) {
        // Deleting a key that has no file is reported as a failure with 1, so a mistyped key does
        // not pass for a deletion.
        if (!BinaryPrefs::HasKey(rest[0], true)) {
            err << "throng-save: no value stored under '" << rest[0] << "'\n";
            return 1;
        }
        if (!BinaryPrefs::DeleteKey(rest[0])) {
            err << "throng-save: could not delete '" << rest[0] << "' (see the log)\n";
            return 1;
        }
        return 0;
    }
    return Usage(err, "unknown command or wrong number of arguments");
}

} // namespace game
