/*
 * Turns the bytes of a .NET binary serialiser stream into a Value: a string, a boxed primitive or
 * a class record. Parser works in two phases. Parse first reads the records in order and files
 * libraries, class layouts and objects under their ids, checking sizes and layouts as it goes.
 * Once the end record is reached, ConvertRoot follows the root id and builds the result, resolving
 * references then because an object may be referred to before its own record appears. A failure in
 * either phase throws a ParseError, which Read turns into an empty result and a message.
 */
#include "game/boot/nrbf/NrbfReader.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>

#include "game/boot/nrbf/NrbfFormat.h"

namespace game::nrbf {
namespace {

// Thrown only inside this file and caught in Read(); a failing parse unwinds through a few frames at most.
struct ParseError {
    std::string what;
    // Position in the input where the faulty item starts, or kNoOffset.
    size_t offset;
};
// Errors found after parsing, while building the value, have no single byte to point at.
constexpr size_t kNoOffset = SIZE_MAX;

// One member of a class layout; it says how the member's value is laid out in the stream.
struct MemberInfo {
    std::string name;
    BinaryType binaryType = BinaryType::Primitive;
    PrimitiveType primitive = PrimitiveType::Null; // for Primitive and PrimitiveArray
    std::string className;                         // for SystemClass and Class
};

struct ClassInfo {
    std::string name;
    // True for a class record that carries no library id; ConvertRoot reads such a root as a boxed
    // primitive.
    bool system = false;
    // Key into Parser's _libraries; stays 0 and unused for system classes.
    int32_t libraryId = 0;
    std::vector<MemberInfo> members;
};

// A value as raw bits, zero-extended to 64; the type decides how the conversion reads them. An int
// of -1 is held as 0xFFFFFFFF.
struct Primitive {
    PrimitiveType type;
    uint64_t bits;
};
struct NullSlot {};
// Stands for an object by id, whether the stream held a reference or the object itself in place.
struct RefSlot {
    int32_t id;
};
using Slot = std::variant<Primitive, NullSlot, RefSlot>;

struct ParsedClass {
    // Shared, because later objects of the same class reuse the layout of the first.
    std::shared_ptr<const ClassInfo> info;
    // Parallel to info->members: values[i] belongs to members[i].
    std::vector<Slot> values;
};
struct ParsedString {
    std::string value;
};
struct ParsedIntArray {
    std::vector<int32_t> items;
};
using Object = std::variant<ParsedClass, ParsedString, ParsedIntArray>;

// Objects written inside a member value (rather than after the root) nest; .NET never does this, so a small
// limit costs nothing and keeps a crafted file from exhausting the stack.
constexpr int kMaxNesting = 16;

class Parser {
public:
    // Keeps a view of the bytes, not a copy, so they must outlive the parser.
    explicit Parser(std::span<const uint8_t> bytes) : _bytes(bytes) {}

    Value Parse()
    {
        ReadHeader();
        for (;;) {
            // The position of the type byte is kept so that an error about the record points to
            // its start, not to where reading stopped.
            size_t at = _pos;
            // A stream that stops without an end record fails here as truncated. Unknown type
            // bytes are rejected in ReadRecord.
            auto type = static_cast<RecordType>(U8());
            if (type == RecordType::MessageEnd)
                break;
            ReadRecord(type, at, 0);
        }
        // Bytes after the end record are ignored, as .NET does.
        return ConvertRoot();
    }

private:
    [[noreturn]] void Fail(std::string what, size_t at) const { throw ParseError{std::move(what), at}; }
    [[noreturn]] void Fail(std::string what) const { Fail(std::move(what), _pos); }

    size_t Remaining() const { return _bytes.size() - _pos; }

    // Called before bytes are read or room is made for them. Comparing with what is left, rather
    // than adding count to _pos, cannot overflow.
    void Need(size_t count, const char* what) const
    {
        if (count > Remaining())
            Fail("truncated: " + std::string(what) + " needs " + std::to_string(count) + " bytes, " +
                 std::to_string(Remaining()) + " left");
    }

    uint8_t U8(const char* what = "record type")
    {
        Need(1, what);
        return _bytes[_pos++];
    }

    // Reads size bytes, at most 8, with the lowest first, independent of the host's byte order: 2C
    // 01 00 00 gives 0x12C, which is 300.
    uint64_t Fixed(size_t size, const char* what)
    {
        Need(size, what);
        uint64_t v = 0;
        for (size_t i = 0; i < size; ++i)
            v |= static_cast<uint64_t>(_bytes[_pos + i]) << (8 * i);
        _pos += size;
        return v;
    }

    // Goes through uint32_t so that the top bit becomes the sign: FF FF FF FF gives -1.
    int32_t I32(const char* what) { return static_cast<int32_t>(static_cast<uint32_t>(Fixed(4, what))); }

    // Reads an element count and checks it before the caller makes room for that many. With 3
    // bytes each, a count of 10 needs at least 30 bytes to be left.
    int32_t Count(const char* what, size_t minBytesEach)
    {
        size_t at = _pos;
        int32_t count = I32(what);
        if (count < 0)
            Fail(std::string(what) + " is negative (" + std::to_string(count) + ")", at);
        // Every element takes at least minBytesEach bytes, so a count the rest of the file cannot hold is a lie.
        if (static_cast<uint64_t>(count) * minBytesEach > Remaining())
            Fail(std::string(what) + " " + std::to_string(count) + " exceeds what the file holds", at);
        return count;
    }

    // Reads a string whose length is stored seven bits per byte, lowest group first, the high bit
    // meaning that more follow. AC 02 is 0x2C + (2 << 7) = 44 + 256 = 300 bytes.
    std::string String(const char* what)
    {
        size_t at = _pos;
        uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            // Shifts 0, 7, 14, 21 and 28 are the five bytes allowed; a sixth would shift past the
            // 32 bits.
            if (shift > 28)
                Fail(std::string(what) + ": length prefix longer than 5 bytes", at);
            uint8_t b = U8(what);
            length |= static_cast<uint32_t>(b & 0x7f) << shift;
            if (!(b & 0x80))
                break;
        }
        // .NET holds the length as a signed 32-bit number, so a set top bit means a negative one.
        if (length > 0x7fffffffu)
            Fail(std::string(what) + ": negative length", at);
        Need(length, what);
        std::string s(reinterpret_cast<const char*>(_bytes.data() + _pos), length);
        _pos += length;
        return s;
    }

    void ReadHeader()
    {
        if (U8("header") != static_cast<uint8_t>(RecordType::SerializedStreamHeader))
            Fail("not a .NET binary serialiser stream (no header record)", 0);
        // Only remembered here; the root object's record comes later.
        _rootId = I32("root id");
        // Read to move past it; its value is not checked.
        I32("header id");
        int32_t major = I32("major version");
        int32_t minor = I32("minor version");
        // Offset 9 is where the major version starts: one type byte and two four-byte ids come
        // before it.
        if (major != 1 || minor != 0)
            Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor), 9);
    }

    // The gate for primitive members. PrimitiveSize and ConvertPrimitive rely on it in their
    // default cases, so a type added here needs a look at both.
    static bool IsSupportedPrimitive(PrimitiveType t)
    {
        switch (t) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Int32:
        case PrimitiveType::Int64:
        case PrimitiveType::Single:
        case PrimitiveType::Double:
        case PrimitiveType::DateTime:
            return true;
        default:
            return false;
        }
    }

    static size_t PrimitiveSize(PrimitiveType t)
    {
        switch (t) {
        case PrimitiveType::Boolean:
            return 1;
        case PrimitiveType::Int32:
        case PrimitiveType::Single:
            return 4;
        // Int64, Double and DateTime, the other types that pass IsSupportedPrimitive.
        default:
            return 8;
        }
    }

    PrimitiveType ReadPrimitiveType(const std::string& memberName)
    {
        size_t at = _pos;
        auto t = static_cast<PrimitiveType>(U8("primitive type"));
        if (!IsSupportedPrimitive(t))
            Fail("member '" + memberName + "' has primitive type " + std::to_string(static_cast<int>(t)) +
                     ", which saves do not use",
                 at);
        return t;
    }

    // Files an object under its id. A second object with the same id is an error, since references
    // to it would be ambiguous.
    void AddObject(int32_t id, Object object, size_t at)
    {
        if (!_objects.emplace(id, std::move(object)).second)
            Fail("object id " + std::to_string(id) + " used twice", at);
    }

    void ReadLibrary(size_t at)
    {
        int32_t id = I32("library id");
        std::string name = String("library name");
        if (!_libraries.emplace(id, std::move(name)).second)
            Fail("library id " + std::to_string(id) + " used twice", at);
    }

    // Reads one object record (at the top level or in place of a member value) and returns its id.
    int32_t ReadRecord(RecordType type, size_t at, int depth)
    {
        switch (type) {
        case RecordType::BinaryLibrary:
            ReadLibrary(at);
            // Libraries have their own ids, so there is no object id to give back. No caller uses
            // this 0: Parse ignores the result, and ReadClassValues reads library records itself.
            return 0;
        // A further object of a class already described: it names an earlier object and takes over
        // that one's layout. The layout has to come first, because without the member types the
        // values cannot be told apart.
        case RecordType::ClassWithId: {
            int32_t id = I32("object id");
            int32_t metadataId = I32("metadata id");
            auto it = _classInfos.find(metadataId);
            if (it == _classInfos.end())
                Fail("class record refers to metadata of object " + std::to_string(metadataId) +
                         ", which was not defined before",
                     at);
            ReadClassValues(id, it->second, at, depth);
            return id;
        }
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes: {
            int32_t id = I32("object id");
            auto info = std::make_shared<ClassInfo>();
            info->system = type == RecordType::SystemClassWithMembersAndTypes;
            info->name = String("class name");
            // Each member takes at least a name prefix, a type byte and a one-byte value.
            int32_t count = Count("member count", 3);
            info->members.resize(static_cast<size_t>(count));
            // The stream holds all the names, then all the type bytes, then the extra type data,
            // so three passes are needed; merging them would read the wrong bytes.
            for (MemberInfo& m : info->members)
                m.name = String("member name");
            for (MemberInfo& m : info->members) {
                size_t typeAt = _pos;
                auto bt = static_cast<BinaryType>(U8("member type"));
                // PrimitiveArray is taken as the highest valid type byte; checking here keeps
                // unknown types out of the switch below.
                if (static_cast<uint8_t>(bt) > static_cast<uint8_t>(BinaryType::PrimitiveArray))
                    Fail("member '" + m.name + "' has unknown binary type " + std::to_string(static_cast<int>(bt)),
                         typeAt);
                m.binaryType = bt;
            }
            for (MemberInfo& m : info->members) {
                switch (m.binaryType) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray:
                    m.primitive = ReadPrimitiveType(m.name);
                    break;
                case BinaryType::SystemClass:
                    m.className = String("member class name");
                    break;
                case BinaryType::Class:
                    m.className = String("member class name");
                    // Read to move past it; the id is neither kept nor checked.
                    I32("member library id");
                    break;
                // The other member types have no extra data in the stream.
                default:
                    break;
                }
            }
            if (!info->system) {
                size_t libAt = _pos;
                info->libraryId = I32("library id");
                // Checked while parsing, so that ConvertRecord can look the library up without a
                // test of its own.
                if (!_libraries.count(info->libraryId))
                    Fail("class '" + info->name + "' names library " + std::to_string(info->libraryId) +
                             ", which was not defined before",
                         libAt);
            }
            // Registered before the values are read, so that an object written inside them can
            // already refer to this layout.
            if (!_classInfos.emplace(id, info).second)
                Fail("object id " + std::to_string(id) + " used twice", at);
            ReadClassValues(id, std::move(info), at, depth);
            return id;
        }
        case RecordType::BinaryObjectString: {
            int32_t id = I32("object id");
            AddObject(id, ParsedString{String("string")}, at);
            return id;
        }
        case RecordType::ArraySinglePrimitive: {
            int32_t id = I32("object id");
            size_t lengthAt = _pos;
            int32_t length = I32("array length");
            // The length comes before the element type but is judged after it, so an array of
            // another type is reported as such and not as too long.
            size_t typeAt = _pos;
            auto element = static_cast<PrimitiveType>(U8("array element type"));
            if (element != PrimitiveType::Int32)
                Fail("array of primitive type " + std::to_string(static_cast<int>(element)) +
                         ", which saves do not use",
                     typeAt);
            // Tested in 64 bits and before the resize, so that a huge length cannot wrap or claim
            // memory: 1000 items need 4000 bytes to be left.
            if (length < 0 || static_cast<uint64_t>(length) * 4 > Remaining())
                Fail("array length " + std::to_string(length) + " exceeds what the file holds", lengthAt);
            ParsedIntArray array;
            array.items.resize(static_cast<size_t>(length));
            for (int32_t& item : array.items)
                item = I32("array item");
            AddObject(id, std::move(array), at);
            return id;
        }
        default:
            // A reference, a null or an end record also lands here when it stands where an object
            // should.
            Fail("record type " + std::to_string(static_cast<int>(type)) + " is not one saves use", at);
        }
    }

    // Reads one value per member in layout order, then files the object. Nothing is resolved here,
    // so a reference may name an object that comes later or even this one.
    void ReadClassValues(int32_t id, std::shared_ptr<const ClassInfo> info, size_t at, int depth)
    {
        ParsedClass parsed;
        parsed.values.reserve(info->members.size());
        for (const MemberInfo& m : info->members) {
            // Primitives stand in the stream as bare bytes; the other values start with a record
            // type byte.
            if (m.binaryType == BinaryType::Primitive) {
                uint64_t bits = Fixed(PrimitiveSize(m.primitive), "member value");
                parsed.values.push_back(Primitive{m.primitive, bits});
                continue;
            }
            size_t valueAt = _pos;
            auto type = static_cast<RecordType>(U8("member value"));
            switch (type) {
            case RecordType::MemberReference:
                parsed.values.push_back(RefSlot{I32("reference id")});
                break;
            case RecordType::ObjectNull:
                parsed.values.push_back(NullSlot{});
                break;
            default:
                // An object written in place. Top-level objects have depth 0 and each level adds
                // one, so an object at depth 16 can hold references and nulls but no further
                // object.
                if (depth >= kMaxNesting)
                    Fail("objects nested too deeply", valueAt);
                // A library record may announce a class written in place; it is not a value itself.
                while (type == RecordType::BinaryLibrary) {
                    ReadLibrary(valueAt);
                    // Moved along with the type byte, so that later errors point to the object and
                    // not to the library before it.
                    valueAt = _pos;
                    type = static_cast<RecordType>(U8("member value"));
                }
                if (type == RecordType::MemberReference || type == RecordType::ObjectNull)
                    Fail("library record before a reference or null", valueAt);
                // The object is filed under its own id and the member keeps a reference, so the
                // conversion need not tell in-place objects from referenced ones.
                parsed.values.push_back(RefSlot{ReadRecord(type, valueAt, depth + 1)});
                break;
            }
        }
        parsed.info = std::move(info);
        // Filed after its members, so objects written in place enter the map before the one that
        // holds them.
        AddObject(id, std::move(parsed), at);
    }

    // The reference it returns points into _objects, which no longer changes once the conversion
    // has begun.
    const Object& Resolve(int32_t id) const
    {
        auto it = _objects.find(id);
        if (it == _objects.end())
            Fail("reference to object " + std::to_string(id) + ", which the file does not contain", kNoOffset);
        return it->second;
    }

    static bool Matches(const MemberInfo& m, BinaryType bt, PrimitiveType pt)
    {
        return m.binaryType == bt && m.primitive == pt;
    }

    // Picks the form of the result from the root object: a string as it is, a system class as a
    // boxed primitive, a class from a library as a record.
    Value ConvertRoot() const
    {
        const Object& root = Resolve(_rootId);
        if (const auto* s = std::get_if<ParsedString>(&root))
            return s->value;
        if (std::holds_alternative<ParsedIntArray>(root))
            Fail("the root object is an array, which saves do not hold", kNoOffset);
        const auto& cls = std::get<ParsedClass>(root);
        if (cls.info->system)
            return ConvertBoxed(cls);
        return ConvertRecord(cls);
    }

    // .NET writes a lone number or bool as a system class with a single value member. Class name
    // and member type must agree: a System.Int32 holding a Double is refused.
    Value ConvertBoxed(const ParsedClass& cls) const
    {
        const ClassInfo& info = *cls.info;
        if (info.members.size() == 1 && info.members[0].name == kBoxedValueMember &&
            info.members[0].binaryType == BinaryType::Primitive) {
            // The get cannot fail: ReadClassValues stores a Primitive for each member of this
            // binary type.
            const auto& p = std::get<Primitive>(cls.values[0]);
            auto is = [&](std::string_view name, PrimitiveType t) { return info.name == name && p.type == t; };
            if (is("System.Int32", PrimitiveType::Int32))
                return static_cast<int32_t>(static_cast<uint32_t>(p.bits));
            if (is("System.Boolean", PrimitiveType::Boolean))
                return p.bits != 0;
            // The low 32 bits are the float's bit pattern, so they are reinterpreted and not
            // converted: 0x3F800000 becomes 1.0f.
            if (is("System.Single", PrimitiveType::Single))
                return std::bit_cast<float>(static_cast<uint32_t>(p.bits));
            if (is("System.Double", PrimitiveType::Double))
                return std::bit_cast<double>(p.bits);
            if (is("System.Int64", PrimitiveType::Int64))
                return static_cast<int64_t>(p.bits);
        }
        // Other system classes end here too, a List<int> as the root among them.
        Fail("the root object is a " + info.name + ", which saves do not hold", kNoOffset);
    }

    static MemberValue ConvertPrimitive(const Primitive& p)
    {
        switch (p.type) {
        case PrimitiveType::Boolean:
            return p.bits != 0;
        case PrimitiveType::Int32:
            return static_cast<int32_t>(static_cast<uint32_t>(p.bits));
        case PrimitiveType::Int64:
            return static_cast<int64_t>(p.bits);
        case PrimitiveType::Single:
            return std::bit_cast<float>(static_cast<uint32_t>(p.bits));
        case PrimitiveType::Double:
            return std::bit_cast<double>(p.bits);
        default:
            // DateTime, the one supported type left. The whole word is passed on, kind bits
            // included.
            return NetDateTime{p.bits};
        }
    }

    // Builds the record with its members in stream order. Strings and int lists are followed
    // through their ids; other class or array members are refused.
    ClassRecord ConvertRecord(const ParsedClass& cls) const
    {
        const ClassInfo& info = *cls.info;
        ClassRecord record;
        record.className = info.name;
        // Safe from a missing key, because ReadRecord accepts a library class only if its library
        // is known.
        record.libraryName = _libraries.at(info.libraryId);
        record.members.reserve(info.members.size());
        for (size_t i = 0; i < info.members.size(); ++i) {
            const MemberInfo& m = info.members[i];
            const Slot& slot = cls.values[i];
            if (m.binaryType == BinaryType::Primitive) {
                record.Add(m.name, ConvertPrimitive(std::get<Primitive>(slot)));
            } else if (m.binaryType == BinaryType::String) {
                // A null string becomes an empty optional, so it stays distinct from "".
                if (std::holds_alternative<NullSlot>(slot)) {
                    record.Add(m.name, std::optional<std::string>{});
                    continue;
                }
                // The id may belong to an object of another kind; get_if then gives null and the
                // member is refused.
                const auto* s = std::get_if<ParsedString>(&Resolve(std::get<RefSlot>(slot).id));
                if (!s)
                    Fail("member '" + m.name + "' of " + info.name + " should be a string", kNoOffset);
                record.Add(m.name, std::optional<std::string>{s->value});
            } else if (m.binaryType == BinaryType::SystemClass && m.className == kIntListClass) {
                if (std::holds_alternative<NullSlot>(slot)) {
                    record.Add(m.name, std::optional<NetIntList>{});
                    continue;
                }
                record.Add(m.name, std::optional<NetIntList>{ConvertIntList(m.name, std::get<RefSlot>(slot).id)});
            } else {
                Fail("member '" + m.name + "' of " + info.name + " has a type saves do not use (binary type " +
                         std::to_string(static_cast<int>(m.binaryType)) + ")",
                     0);
            }
        }
        return record;
    }

    // Rebuilds a list from its three fields. They are found by name, so their order does not
    // matter and other members are skipped.
    NetIntList ConvertIntList(const std::string& member, int32_t id) const
    {
        const auto* cls = std::get_if<ParsedClass>(&Resolve(id));
        if (!cls || !cls->info->system || cls->info->name != kIntListClass)
            Fail("member '" + member + "' should refer to a List<int>", kNoOffset);
        const ParsedIntArray* items = nullptr;
        std::optional<int32_t> size;
        std::optional<int32_t> version;
        for (size_t i = 0; i < cls->info->members.size(); ++i) {
            const MemberInfo& m = cls->info->members[i];
            const Slot& slot = cls->values[i];
            // Type and slot are tested before the value is taken. A field of the wrong type or a
            // null array is passed over and then reported as lacking.
            if (m.name == "_items" && Matches(m, BinaryType::PrimitiveArray, PrimitiveType::Int32) &&
                std::holds_alternative<RefSlot>(slot))
                items = std::get_if<ParsedIntArray>(&Resolve(std::get<RefSlot>(slot).id));
            else if (m.name == "_size" && Matches(m, BinaryType::Primitive, PrimitiveType::Int32))
                size = static_cast<int32_t>(std::get<Primitive>(slot).bits);
            else if (m.name == "_version" && Matches(m, BinaryType::Primitive, PrimitiveType::Int32))
                version = static_cast<int32_t>(std::get<Primitive>(slot).bits);
        }
        if (!items || !size || !version)
            Fail("the List<int> of member '" + member + "' lacks _items, _size or _version", kNoOffset);
        // The array may be longer than the list, as its length is the capacity: size 3 in an array
        // of 4 is fine, size 5 is not. Without this test FromSerialized would clamp the size
        // silently.
        if (*size < 0 || static_cast<size_t>(*size) > items->items.size())
            Fail("the List<int> of member '" + member + "' claims " + std::to_string(*size) + " items in an array of " +
                     std::to_string(items->items.size()),
                 kNoOffset);
        // The full array is copied, unused slots included, so capacity and change counter survive
        // a round trip.
        return NetIntList::FromSerialized(items->items, *size, *version);
    }

    std::span<const uint8_t> _bytes;
    // Next byte to read; it never passes the end, because Need runs before each advance, so
    // Remaining cannot wrap.
    size_t _pos = 0;
    int32_t _rootId = 0;
    std::map<int32_t, std::string> _libraries;
    // Layouts under the id of the object that first described them; that object is in _objects
    // under the same id.
    std::map<int32_t, std::shared_ptr<const ClassInfo>> _classInfos;
    std::map<int32_t, Object> _objects;
};

} // namespace

// On success error is left as it was. The result owns its strings and lists, so bytes may go away
// afterwards. Exceptions other than ParseError, such as a failed allocation, pass through to the
// caller.
std::optional<Value> NrbfReader::Read(std::span<const uint8_t> bytes, std::string& error)
{
    try {
        return Parser(bytes).Parse();
    } catch (const ParseError& e) {
        error = e.what;
        if (e.offset != kNoOffset) {
            char offset[32];
            // An offset of 9 adds " (at byte 0x9)"; even 16 hex digits fit the 32 bytes.
            std::snprintf(offset, sizeof offset, " (at byte 0x%zx)", e.offset);
            error += offset;
        }
        return std::nullopt;
    }
}

} // namespace game::nrbf
