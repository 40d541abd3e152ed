#pragma once
// The values a save file can hold: a boxed primitive, a string, or a record of the game's own (a serialisable
// class: its name, its library and its members in declaration order).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "game/boot/nrbf/NetDateTime.h"
#include "game/boot/nrbf/NetIntList.h"

namespace game::nrbf {

/// The library the phone game's records live in; every record it saved names it.
inline constexpr std::string_view kGameLibrary =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

/// One member of a record. An empty optional is a null reference of that declared type.
using MemberValue = std::variant<int32_t, bool, float, double, int64_t, NetDateTime, std::optional<std::string>,
                                 std::optional<NetIntList>>;

struct ClassMember {
    std::string name;
    MemberValue value;
    friend bool operator==(const ClassMember&, const ClassMember&) = default;
};

struct ClassRecord {
    std::string className;
    std::string libraryName = std::string(kGameLibrary);
    std::vector<ClassMember> members;

    ClassRecord& Add(std::string name, MemberValue value)
    {
        members.push_back({std::move(name), std::move(value)});
        return *this;
    }

    const MemberValue* Find(std::string_view name) const
    {
        for (const ClassMember& member : members)
            if (member.name == name)
                return &member.value;
        return nullptr;
    }

    /// Copies the member into out when it exists with exactly type T; false otherwise.
    template <typename T>
    bool Get(std::string_view name, T& out) const
    {
        const MemberValue* value = Find(name);
        const T* typed = value ? std::get_if<T>(value) : nullptr;
        if (!typed)
            return false;
        out = *typed;
        return true;
    }

    friend bool operator==(const ClassRecord&, const ClassRecord&) = default;
};

/// A whole file's value. int64_t is .NET's long, which the phone game never stored but the tools may.
using Value = std::variant<int32_t, bool, float, double, std::string, int64_t, ClassRecord>;

} // namespace game::nrbf
