/*
 * Builds the byte stream for one value by appending to a single buffer: the header, the root
 * object, then a queue of objects that have only been referenced so far, then an end marker. A
 * record writes its library and class description first and its member values after them. Integer
 * lists are the exception: they leave a reference and join the queue, and writing a list queues
 * its backing array in turn. Ids are handed out at the moment something is met, so reordering
 * calls changes the output even when the data is the same.
 */
#include "game/boot/nrbf/NrbfWriter.h"

#include <bit>
#include <deque>
#include <map>
#include <type_traits>
#include <utility>

#include "game/boot/nrbf/NrbfFormat.h"

namespace game::nrbf {
namespace {

// .NET numbers objects and libraries from one counter in the order it meets them: the root, the root's
// library, then each member that needs an id (strings written in place, objects scheduled for later), and
// the scheduled objects breadth first. Following the same order is what makes the bytes identical.
class Emitter {
public:
    std::vector<uint8_t> Finish(const Value& root)
    {
        WriteHeader();
        std::visit([this](const auto& v) { WriteRoot(v); }, root);
        // Writing a list appends to the queue, so this runs until nothing new appears. A record
        // with two lists gets id 1, its library 2 and the lists 3 and 4; the arrays then become 5
        // and 6 and follow both lists.
        while (!_pending.empty()) {
            Pending next = _pending.front();
            _pending.pop_front();
            if (next.isArray)
                WriteIntArray(next.id, next.list->BackingArray());
            else
                WriteIntList(next.id, *next.list);
        }
        Byte(RecordType::MessageEnd);
        // A member is not moved implicitly on return, so without the move the whole buffer would
        // be copied. It also leaves the emitter spent.
        return std::move(_out);
    }

private:
    // An object whose id is already in the stream but whose content is not. The pointer does not
    // own the list: it points into the value passed to Finish, which must stay alive and unchanged
    // until the queue is empty. For an array entry it still points to the list, whose backing
    // array is then written.
    struct Pending {
        int32_t id;
        const NetIntList* list;
        bool isArray;
    };

    void Byte(uint8_t b) { _out.push_back(b); }
    void Byte(RecordType t) { Byte(static_cast<uint8_t>(t)); }
    void Byte(BinaryType t) { Byte(static_cast<uint8_t>(t)); }
    void Byte(PrimitiveType t) { Byte(static_cast<uint8_t>(t)); }

    // Shifting puts the low byte first whatever the host's byte order: 258 becomes 02 01 00 00.
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            Byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void U64(uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            Byte(static_cast<uint8_t>(v >> (8 * i)));
    }

    void String(std::string_view s)
    {
        // Length prefix: the UTF-8 byte count, seven bits at a time, low group first.
        auto length = static_cast<uint32_t>(s.size());
        while (length >= 0x80) {
            // The cast keeps the low eight bits, with the top one set to say that more follow. A
            // length of 300 gives AC, then 02; a length of 0 skips the loop and gives a single 00.
            Byte(static_cast<uint8_t>(length | 0x80));
            length >>= 7;
        }
        Byte(static_cast<uint8_t>(length));
        _out.insert(_out.end(), s.begin(), s.end());
    }

    int32_t NextId() { return _nextId++; }

    void WriteHeader()
    {
        Byte(RecordType::SerializedStreamHeader);
        // Matches the first id the counter gives out, so each WriteRoot overload must take its id
        // before anything else does.
        I32(1);  // root id
        I32(-1); // header id
        I32(1);  // major version
        I32(0);  // minor version
    }

    // A boxed primitive is written as a class with a single member, followed directly by that
    // member's value. The type tag must agree with T, because T alone selects how many bytes
    // WritePrimitive emits.
    template <typename T>
    void WriteBoxed(std::string_view typeName, PrimitiveType type, T value)
    {
        Byte(RecordType::SystemClassWithMembersAndTypes);
        I32(NextId());
        String(typeName);
        I32(1);
        String(kBoxedValueMember);
        Byte(BinaryType::Primitive);
        Byte(type);
        WritePrimitive(value);
    }

    void WritePrimitive(int32_t v) { I32(v); }
    void WritePrimitive(bool v) { Byte(v ? 1 : 0); }
    // Copies the bit pattern, so negative zero and NaN payloads survive unchanged.
    void WritePrimitive(float v) { U32(std::bit_cast<uint32_t>(v)); }
    void WritePrimitive(double v) { U64(std::bit_cast<uint64_t>(v)); }
    void WritePrimitive(int64_t v) { U64(static_cast<uint64_t>(v)); }
    void WritePrimitive(NetDateTime v) { U64(v.raw); }

    void WriteRoot(int32_t v) { WriteBoxed("System.Int32", PrimitiveType::Int32, v); }
    void WriteRoot(bool v) { WriteBoxed("System.Boolean", PrimitiveType::Boolean, v); }
    void WriteRoot(float v) { WriteBoxed("System.Single", PrimitiveType::Single, v); }
    void WriteRoot(double v) { WriteBoxed("System.Double", PrimitiveType::Double, v); }
    void WriteRoot(int64_t v) { WriteBoxed("System.Int64", PrimitiveType::Int64, v); }
    void WriteRoot(const std::string& v)
    {
        Byte(RecordType::BinaryObjectString);
        I32(NextId());
        String(v);
    }
    void WriteRoot(const ClassRecord& record) { WriteRecord(NextId(), record); }

    // Returns true when the class was seen before, in which case only a reference to its metadata is written.
    bool WriteClassWithId(int32_t id, const std::string& library, std::string_view name)
    {
        // The library is part of the key, so equal class names from different libraries keep
        // separate descriptions.
        auto key = std::make_pair(library, std::string(name));
        auto it = _classes.find(key);
        if (it == _classes.end()) {
            _classes.emplace(std::move(key), id);
            return false;
        }
        Byte(RecordType::ClassWithId);
        I32(id);
        // The id of the first object of this class stands for its description. Member names and
        // types are not repeated, so later objects must have the same layout.
        I32(it->second);
        return true;
    }

    void WriteRecord(int32_t id, const ClassRecord& record)
    {
        int32_t libraryId = 0;
        if (auto it = _libraries.find(record.libraryName); it != _libraries.end()) {
            libraryId = it->second;
        } else {
            // The record's own id was taken by the caller, so a root record is 1 and its library
            // 2, although the library comes first in the stream.
            libraryId = NextId();
            _libraries.emplace(record.libraryName, libraryId);
            Byte(RecordType::BinaryLibrary);
            I32(libraryId);
            String(record.libraryName);
        }

        if (!WriteClassWithId(id, record.libraryName, record.className)) {
            Byte(RecordType::ClassWithMembersAndTypes);
            I32(id);
            String(record.className);
            I32(static_cast<int32_t>(record.members.size()));
            // Names, type tags and extra type details go out as three separate runs over the
            // members, all in the same order as the values below.
            for (const ClassMember& member : record.members)
                String(member.name);
            for (const ClassMember& member : record.members)
                Byte(BinaryTypeOf(member.value));
            for (const ClassMember& member : record.members)
                WriteAdditionalInfo(member.value);
            I32(libraryId);
        }

        for (const ClassMember& member : record.members)
            WriteMemberValue(member.value);
    }

    static BinaryType BinaryTypeOf(const MemberValue& value)
    {
        // Tests the declared alternative, not its content, so a null string or list still gets its
        // proper type.
        if (std::holds_alternative<std::optional<std::string>>(value))
            return BinaryType::String;
        if (std::holds_alternative<std::optional<NetIntList>>(value))
            return BinaryType::SystemClass;
        return BinaryType::Primitive;
    }

    void WriteAdditionalInfo(const MemberValue& value)
    {
        struct Visitor {
            Emitter& e;
            void operator()(int32_t) { e.Byte(PrimitiveType::Int32); }
            void operator()(bool) { e.Byte(PrimitiveType::Boolean); }
            void operator()(float) { e.Byte(PrimitiveType::Single); }
            void operator()(double) { e.Byte(PrimitiveType::Double); }
            void operator()(int64_t) { e.Byte(PrimitiveType::Int64); }
            void operator()(NetDateTime) { e.Byte(PrimitiveType::DateTime); }
            void operator()(const std::optional<std::string>&) {}
            void operator()(const std::optional<NetIntList>&) { e.String(kIntListClass); }
        };
        std::visit(Visitor{*this}, value);
    }

    void WriteMemberValue(const MemberValue& value)
    {
        if (const auto* s = std::get_if<std::optional<std::string>>(&value)) {
            // Null takes no id, while an empty string takes one and is written with length 0.
            if (!*s) {
                Byte(RecordType::ObjectNull);
                return;
            }
            Byte(RecordType::BinaryObjectString);
            I32(NextId());
            String(**s);
        } else if (const auto* list = std::get_if<std::optional<NetIntList>>(&value)) {
            if (!*list) {
                Byte(RecordType::ObjectNull);
                return;
            }
            WriteReference(&**list, false);
        } else {
            std::visit(
                [this](const auto& primitive) {
                    using T = std::decay_t<decltype(primitive)>;
                    // The visitor is compiled for every alternative, including the two handled
                    // above, which have no WritePrimitive overload.
                    if constexpr (!std::is_same_v<T, std::optional<std::string>> &&
                                  !std::is_same_v<T, std::optional<NetIntList>>)
                        WritePrimitive(primitive);
                },
                value);
        }
    }

    void WriteReference(const NetIntList* list, bool isArray)
    {
        // The id is fixed here, and the queue carries it to the object written later.
        int32_t id = NextId();
        Byte(RecordType::MemberReference);
        I32(id);
        _pending.push_back({id, list, isArray});
    }

    void WriteIntList(int32_t id, const NetIntList& list)
    {
        if (!WriteClassWithId(id, {}, kIntListClass)) {
            Byte(RecordType::SystemClassWithMembersAndTypes);
            I32(id);
            String(kIntListClass);
            I32(3);
            String("_items");
            String("_size");
            String("_version");
            Byte(BinaryType::PrimitiveArray);
            Byte(BinaryType::Primitive);
            Byte(BinaryType::Primitive);
            // The first tag is the element type of _items; the other two are the types of _size
            // and _version.
            Byte(PrimitiveType::Int32);
            Byte(PrimitiveType::Int32);
            Byte(PrimitiveType::Int32);
        }
        // Stands as the value of _items, so it must precede the two numbers.
        WriteReference(&list, true);
        I32(list.Count());
        I32(list.Version());
    }

    void WriteIntArray(int32_t id, const std::vector<int32_t>& items)
    {
        Byte(RecordType::ArraySinglePrimitive);
        I32(id);
        // The length of the whole backing array, written independently of the list's Count.
        I32(static_cast<int32_t>(items.size()));
        Byte(PrimitiveType::Int32);
        for (int32_t item : items)
            I32(item);
    }

    std::vector<uint8_t> _out;
    int32_t _nextId = 1;
    std::map<std::string, int32_t> _libraries;
    std::map<std::pair<std::string, std::string>, int32_t> _classes;
    std::deque<Pending> _pending;
};

} // namespace

std::vector<uint8_t> NrbfWriter::Write(const Value& value) { return Emitter().Finish(value); }

} // namespace game::nrbf
