#pragma once
// Field tables for configuration records. Each record lists its fields once, as {name, member pointer}
// pairs returned by a static Fields(); the remote-configuration reader and the JSON dump both walk that
// table, so a field can never be read under one name and written under another.
//
//   struct CoinsConfig {
//       static constexpr std::string_view kTypeName = "CoinsConfig";
//       bool isEnabled = false;
//       static constexpr auto Fields() { return std::make_tuple(ConfigField{"isEnabled", &CoinsConfig::isEnabled}); }
//   };

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace game {

template <typename Record, typename Member>
struct ConfigField {
    std::string_view name;
    Member Record::*member;
};
// Spelled out for compilers without deduction for aggregates (clang before 17, which builds the fuzzers).
template <typename Record, typename Member>
ConfigField(std::string_view, Member Record::*) -> ConfigField<Record, Member>;

/// Reads and writes one field type. Read returns false, leaving the value alone, when the JSON value has
/// another type; a record then keeps that field's default.
template <typename T>
struct ConfigCodec;

template <>
struct ConfigCodec<bool> {
    static std::string TypeName() { return "bool"; }
    static bool Read(const nlohmann::json& j, bool& out)
    {
        if (!j.is_boolean())
            return false;
        out = j.get<bool>();
        return true;
    }
    static nlohmann::json Write(bool v) { return v; }
};

template <>
struct ConfigCodec<int> {
    static std::string TypeName() { return "int"; }
    static bool Read(const nlohmann::json& j, int& out)
    {
        // 3.0 is accepted as 3 (some dashboards only have "number"); 3.5 or 2^40 is not an int.
        if (j.is_number_integer()) {
            const int64_t v = j.get<int64_t>();
            if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX))
                return false;
            if (v < INT32_MIN || v > INT32_MAX)
                return false;
            out = static_cast<int>(v);
            return true;
        }
        if (j.is_number_float()) {
            // The range is checked before any cast: a double beyond the int range has no int to become (and
            // NaN fails both comparisons).
            const double d = j.get<double>();
            if (!(d >= INT32_MIN && d <= INT32_MAX) || d != std::trunc(d))
                return false;
            out = static_cast<int>(d);
            return true;
        }
        return false;
    }
    static nlohmann::json Write(int v) { return v; }
};

template <>
struct ConfigCodec<float> {
    static std::string TypeName() { return "float"; }
    static bool Read(const nlohmann::json& j, float& out)
    {
        if (!j.is_number())
            return false;
        const double d = j.get<double>();
        if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
            return false; // infinite as a float, or NaN
        out = static_cast<float>(d);
        return true;
    }
    static nlohmann::json Write(float v) { return v; }
};

template <>
struct ConfigCodec<double> {
    static std::string TypeName() { return "double"; }
    static bool Read(const nlohmann::json& j, double& out)
    {
        if (!j.is_number())
            return false;
        out = j.get<double>();
        return true;
    }
    static nlohmann::json Write(double v) { return v; }
};

template <>
struct ConfigCodec<std::string> {
    static std::string TypeName() { return "string"; }
    static bool Read(const nlohmann::json& j, std::string& out)
    {
        if (!j.is_string())
            return false;
        out = j.get<std::string>();
        return true;
    }
    static nlohmann::json Write(const std::string& v) { return v; }
};

template <typename T>
struct ConfigCodec<std::vector<T>> {
    static std::string TypeName() { return "array of " + ConfigCodec<T>::TypeName(); }
    static bool Read(const nlohmann::json& j, std::vector<T>& out)
    {
        if (!j.is_array())
            return false;
        std::vector<T> values(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            if (!ConfigCodec<T>::Read(j[i], values[i]))
                return false; // a half-read array would be worse than the default one
        out = std::move(values);
        return true;
    }
    static nlohmann::json Write(const std::vector<T>& v)
    {
        nlohmann::json a = nlohmann::json::array();
        for (const T& e : v)
            a.push_back(ConfigCodec<T>::Write(e));
        return a;
    }
};

template <typename T>
concept ConfigRecord = std::default_initializable<T> && requires
{
    {
        T::kTypeName
        } -> std::convertible_to<std::string_view>;
    T::Fields();
};

namespace detail {

inline const char* JsonTypeName(const nlohmann::json& j) { return j.type_name(); }

template <typename Record, typename Fn>
void ForEachField(Fn&& fn)
{
    std::apply([&](const auto&... field) { (fn(field), ...); }, Record::Fields());
}

} // namespace detail

/// Applies one record's JSON object (field name -> value) onto record. A missing field keeps its current
/// value; an unknown field is ignored with a warning; a value of the wrong type keeps the field's value and
/// logs an error naming the record type and the field. source names where the values came from.
template <ConfigRecord T>
void ApplyConfigJson(const nlohmann::json& section, T& record, std::string_view source = "remote configuration")
{
    const std::string type(T::kTypeName);
    if (!section.is_object()) {
        engine::Log::Error("[Nimbra] " + std::string(source) + ": the value for " + type + " is " +
                           detail::JsonTypeName(section) + ", expected an object of fields; using its defaults.");
        return;
    }
    for (auto it = section.begin(); it != section.end(); ++it) {
        bool known = false;
        detail::ForEachField<T>([&](const auto& field) {
            if (known || field.name != it.key())
                return;
            known = true;
            using Member = std::remove_cvref_t<decltype(record.*(field.member))>;
            if (!ConfigCodec<Member>::Read(it.value(), record.*(field.member))) {
                engine::Log::Error("[Nimbra] " + std::string(source) + ": " + type + "." + it.key() + " should be " +
                                   ConfigCodec<Member>::TypeName() + " but is " + detail::JsonTypeName(it.value()) +
                                   "; keeping the default " +
                                   ConfigCodec<Member>::Write(record.*(field.member))
                                       .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                                   ".");
            }
        });
        if (!known)
            engine::Log::Warning("[Nimbra] " + std::string(source) + ": " + type + " has no field \"" + it.key() +
                                 "\"; it is ignored. Check the spelling against docs/REMOTE_CONFIG.md.");
    }
}

/// The record as a JSON object of its fields, in declaration order of its table.
template <ConfigRecord T>
nlohmann::ordered_json ConfigToJson(const T& record)
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    detail::ForEachField<T>([&](const auto& field) {
        using Member = std::remove_cvref_t<decltype(record.*(field.member))>;
        out[std::string(field.name)] = ConfigCodec<Member>::Write(record.*(field.member));
    });
    return out;
}

} // namespace game
