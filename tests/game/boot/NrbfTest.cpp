/*
 * Exercises NrbfReader and NrbfWriter against saved fixture files, hand-built byte streams and
 * values made in memory. Fixtures must read as the expected Value and be written back byte for
 * byte, while damaged input must give no value and a message naming the cause. The small builders
 * (Header, Concat, Patched, Nested) produce the damaged streams, by overwriting bytes at fixed
 * offsets or by assembling records by hand. Those offsets depend on the exact fixture layout, so
 * replacing a fixture means working them out again. The last test leaves the format aside and
 * checks the list type whose capacity and change counter end up in the files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "game/boot/nrbf/NrbfReader.h"
#include "game/boot/nrbf/NrbfWriter.h"
#include "game/progression/RVInfo.h"
#include "game/progression/TriggerData.h"
#include "tests/game/boot/SaveTestSupport.h"

namespace game {
namespace {

using nrbf::NrbfReader;
using nrbf::NrbfWriter;
using nrbf::Value;
using testing::FixturePath;
using testing::ReadBytes;

// Starts each call with a fresh error string and copies it out on success as well, so a caller
// reusing one string never sees an earlier message. A null errorOut simply drops the message.
std::optional<Value> Read(const std::vector<uint8_t>& bytes, std::string* errorOut = nullptr)
{
    std::string error;
    std::optional<Value> value = NrbfReader::Read(bytes, error);
    if (errorOut)
        *errorOut = error;
    return value;
}

// Three Add calls leave the list with capacity 4 and change counter 3. Filling the list another
// way could give equal items but different bytes in the written file.
RVInfo UsedRVInfo()
{
    // Built by the same calls the phone game made, so capacity and change counter match its file.
    RVInfo info;
    info.LastRvTriggerPoint = 7;
    info.FirstRvTriggerPoint = 2;
    info.LastRVTriggerPoints.Add(3);
    info.LastRVTriggerPoints.Add(5);
    info.LastRVTriggerPoints.Add(7);
    return info;
}

struct FixtureCase {
    std::string name;
    Value value;
};

std::vector<FixtureCase> FixtureCases()
{
    return {
        {"INT_42", int32_t{42}},
        {"BOOL_T", true},
        {"FLOAT_15", 1.5f},
        {"DOUBLE_POP", 12345.678},
        {"STR_NAME", std::string("Player")},
        {"STR_EMPTY", std::string()},
        {"TD_NEW", TriggerData{}.ToNrbf()},
        {"RV_USED", UsedRVInfo().ToNrbf()},
    };
}

TEST(NrbfTest, EveryFixtureReadsAsItsValueAndIsWrittenByteForByte)
{
    for (const FixtureCase& c : FixtureCases()) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = ReadBytes(FixturePath(c.name));
        // ReadBytes returns an empty vector for a file it cannot open, so a missing fixture stops
        // here rather than as a puzzling parse error.
        ASSERT_FALSE(file.empty());
        std::string error;
        std::optional<Value> read = Read(file, &error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(*read, c.value);
        EXPECT_EQ(NrbfWriter::Write(c.value), file);
        // Writing the value just read, and not only the expected one, shows that reading lost
        // nothing the writer needs.
        EXPECT_EQ(NrbfWriter::Write(*read), file);
    }
}

TEST(NrbfTest, RecordsConvertToTheirStructs)
{
    auto td = Read(ReadBytes(FixturePath("TD_NEW")));
    ASSERT_TRUE(td);
    // std::get throws if the root is anything but a class record, which also fails the test.
    std::optional<TriggerData> trigger = TriggerData::FromNrbf(std::get<nrbf::ClassRecord>(*td));
    ASSERT_TRUE(trigger);
    EXPECT_EQ(*trigger, TriggerData{});
    EXPECT_EQ(trigger->lastDate, nrbf::NetDateTime::MinValue());
    EXPECT_FALSE(trigger->lastMap);

    auto rv = Read(ReadBytes(FixturePath("RV_USED")));
    ASSERT_TRUE(rv);
    std::optional<RVInfo> info = RVInfo::FromNrbf(std::get<nrbf::ClassRecord>(*rv));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->LastRvTriggerPoint, 7);
    EXPECT_EQ(info->FirstRvTriggerPoint, 2);
    EXPECT_EQ(std::vector<int32_t>(info->LastRVTriggerPoints.Items().begin(), info->LastRVTriggerPoints.Items().end()),
              (std::vector<int32_t>{3, 5, 7}));
    EXPECT_EQ(info->LastRVTriggerPoints.Capacity(), 4);
    EXPECT_EQ(info->LastRVTriggerPoints.Version(), 3);

    // Another record's fields do not pass for this one.
    EXPECT_FALSE(RVInfo::FromNrbf(std::get<nrbf::ClassRecord>(*td)));
}

// Lengths run from 0 to size - 1, so even a file lacking only its final byte has to be refused,
// with a message.
TEST(NrbfTest, EveryTruncationOfEveryFixtureIsRefused)
{
    for (const std::string& name : testing::FixtureNames()) {
        std::vector<uint8_t> file = ReadBytes(FixturePath(name));
        for (size_t length = 0; length < file.size(); ++length) {
            std::vector<uint8_t> prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
            std::string error;
            EXPECT_FALSE(Read(prefix, &error)) << name << " cut at " << length;
            EXPECT_FALSE(error.empty()) << name << " cut at " << length;
        }
    }
}

bool ContainsBytes(const std::vector<uint8_t>& haystack, const std::vector<uint8_t>& needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// Overwrites bytes in place and keeps the file's length. The offset plus the patch size must stay
// within the fixture, because std::copy checks no bounds.
std::vector<uint8_t> Patched(const std::string& fixture, size_t offset, std::vector<uint8_t> bytes)
{
    std::vector<uint8_t> file = ReadBytes(FixturePath(fixture));
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
    return file;
}

// The 17-byte stream header: record type 0, then four little-endian 32-bit numbers, namely root id
// 1, header id -1, major version 1 and minor version 0. Hence patching offset 1 changes the root
// id and offset 9 the major version.
std::vector<uint8_t> Header() { return {0x00, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0, 0}; }

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A chain of system classes, each holding the next in place of its one object-typed member.
std::vector<uint8_t> Nested(int levels)
{
    std::vector<uint8_t> bytes = Header();
    // The object id is written as a single byte followed by zeros, so levels must not exceed 255
    // or ids would wrap and repeat.
    for (int i = 0; i < levels; ++i)
        bytes = Concat(bytes, {0x04, static_cast<uint8_t>(i + 1), 0, 0, 0, 1, 'C', 1, 0, 0, 0, 1, 'm', 0x02});
    // A null record fills the innermost member, and 0x0b ends the message.
    bytes.push_back(0x0a);
    bytes.push_back(0x0b);
    return bytes;
}

// Each expected text is a fragment of the reader's message, so rewording a message there means
// updating it here. Offsets follow the layout: in INT_42 the member count is at 0x23, after 17
// header bytes, a type byte, a four-byte id, a length byte and a 12-character class name (17 + 1 +
// 4 + 1 + 12 = 35). Among the length prefixes, four 0xff bytes and 0x0f decode to -1, whereas five
// 0xff bytes still ask for a sixth.
TEST(NrbfTest, HostileInputIsRefusedWithAReason)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "truncated"},
        {"no header", Patched("INT_42", 0, {0x05}), "no header"},
        {"version 2.0", Patched("INT_42", 9, {2}), "unsupported format version"},
        {"member count of 2^31-1", Patched("INT_42", 0x23, {0xff, 0xff, 0xff, 0x7f}), "member count"},
        {"negative member count", Patched("INT_42", 0x23, {0xff, 0xff, 0xff, 0xff}), "negative"},
        {"string longer than the file", Patched("STR_NAME", 0x16, {0x7f}), "truncated"},
        {"length prefix of six bytes", Concat(Header(), {0x06, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}),
         "longer than 5 bytes"},
        {"negative string length", Concat(Header(), {0x06, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0x0f}), "negative"},
        {"array of a billion items", Patched("RV_USED", 0x1f3, {0, 0, 0, 0x40}), "exceeds"},
        {"list bigger than its array", Patched("RV_USED", 0x1e6, {9}), "claims 9 items"},
        {"dangling reference", Patched("RV_USED", 0x1e2, {99}), "reference to object 99"},
        {"undefined library", Patched("TD_NEW", 0x107, {5}), "names library 5"},
        {"record type not used by saves", Patched("INT_42", 0x11, {0x07}), "record type 7"},
        {"char member", Patched("INT_42", 0x30, {0x03}), "primitive type 3"},
        {"unknown binary type", Patched("INT_42", 0x2f, {0x09}), "unknown binary type"},
        {"root is an array", Patched("RV_USED", 1, {4}), "root object is an array"},
        {"root is a list", Patched("RV_USED", 1, {3}), "root object is a System.Collections"},
        {"root missing", Patched("INT_42", 1, {7}), "reference to object 7"},
        {"duplicate object id", Concat(Header(), {0x06, 1, 0, 0, 0, 0, 0x06, 1, 0, 0, 0, 0, 0x0b}), "used twice"},
        {"class metadata never defined", Concat(Header(), {0x01, 1, 0, 0, 0, 5, 0, 0, 0, 0x0b}), "metadata"},
        {"objects nested without end", Nested(200), "nested too deeply"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Read(c.bytes, &error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
    // Shallow nesting is legal, merely unusual; it is refused only because its root is no save value.
    std::string error;
    EXPECT_FALSE(Read(Nested(3), &error));
    EXPECT_NE(error.find("root object is a C"), std::string::npos) << error;
}

// Local-ambiguous and the largest tick count are the demanding cases: kind and ticks share one
// 64-bit word, so neither may spill into the other.
TEST(NrbfTest, DateTimeKeepsItsKindBitsAndLongStringsUseAVarintPrefix)
{
    TriggerData data;
    data.lastDate = nrbf::NetDateTime::FromTicks(638'000'000'000'000'000, nrbf::NetDateTime::LocalAmbiguous);
    data.previousDay = nrbf::NetDateTime::FromTicks(nrbf::NetDateTime::kMaxTicks, nrbf::NetDateTime::Utc);
    data.lastMap = std::string(300, 'm');
    std::vector<uint8_t> bytes = NrbfWriter::Write(data.ToNrbf());

    // The raw word sits right after the class record's library id, high bits first on the top byte.
    ASSERT_GT(bytes.size(), 0x113u);
    // The library id fills 0x107 to 0x10a and the little-endian word 0x10b to 0x112, so its top
    // byte comes last. The kind is that byte's upper two bits.
    EXPECT_EQ(bytes[0x112] >> 6, 3);
    // 300 is 0x2c + 2 * 128, so the seven-bit groups are 0x2c with the continuation bit set
    // (0xac), then 0x02.
    EXPECT_TRUE(ContainsBytes(bytes, {0xac, 0x02, 'm', 'm'}));

    std::optional<Value> read = Read(bytes);
    ASSERT_TRUE(read);
    std::optional<TriggerData> back = TriggerData::FromNrbf(std::get<nrbf::ClassRecord>(*read));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, data);
    EXPECT_EQ(back->lastDate.KindBits(), 3);
    EXPECT_EQ(back->previousDay.Ticks(), nrbf::NetDateTime::kMaxTicks);
}

TEST(NrbfTest, OtherValuesRoundTrip)
{
    nrbf::ClassRecord twoLists;
    twoLists.className = "TwoLists";
    nrbf::NetIntList a;
    a.Add(1);
    nrbf::NetIntList b;
    for (int i = 0; i < 5; ++i)
        b.Add(i);
    // Five adds grew the array to eight slots and this leaves four items, so the list is written
    // with an array longer than its contents.
    b.RemoveAt(0);
    twoLists.Add("a", std::optional<nrbf::NetIntList>{a})
        .Add("name", std::optional<std::string>{"x"})
        .Add("b", std::optional<nrbf::NetIntList>{b})
        .Add("none", std::optional<nrbf::NetIntList>{})
        .Add("flag", true)
        .Add("big", int64_t{-5'000'000'000})
        .Add("f", 0.25f)
        .Add("d", -2.5);

    const std::vector<Value> values = {int64_t{-9'000'000'000'000}, std::numeric_limits<int32_t>::min(), false,
                                       std::string("ünïcode"), twoLists};
    for (const Value& value : values) {
        std::vector<uint8_t> bytes = NrbfWriter::Write(value);
        std::string error;
        std::optional<Value> read = Read(bytes, &error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(*read, value);
    }
    // The second list reuses the first one's class description, as .NET writes it.
    std::vector<uint8_t> bytes = NrbfWriter::Write(twoLists);
    // Record type 1, then object id 5, then 3, the id of the object whose class description is
    // reused.
    EXPECT_TRUE(ContainsBytes(bytes, {0x01, 5, 0, 0, 0, 3, 0, 0, 0}));
}

// Capacity goes 0, 4, 8 as the first and fifth items arrive. Each Add counts as one change, but a
// RemoveAll counts once however many items it drops: removing 2 and 4 moves the counter from 5 to
// 6.
TEST(NrbfTest, IntListFollowsDotNetGrowthAndChangeCounting)
{
    nrbf::NetIntList list;
    EXPECT_EQ(list.Capacity(), 0);
    for (int i = 1; i <= 5; ++i)
        list.Add(i);
    EXPECT_EQ(list.Capacity(), 8);
    EXPECT_EQ(list.Version(), 5);
    EXPECT_EQ(list.RemoveAll([](int32_t v) { return v > 10; }), 0);
    EXPECT_EQ(list.Version(), 5); // nothing removed, nothing changed
    EXPECT_EQ(list.RemoveAll([](int32_t v) { return v % 2 == 0; }), 2);
    EXPECT_EQ(list.Version(), 6);
    list.RemoveAt(0);
    EXPECT_EQ(std::vector<int32_t>(list.Items().begin(), list.Items().end()), (std::vector<int32_t>{3, 5}));
    // Removing items shifts the rest down and zeroes the freed slots without shrinking the array.
    // These slots are visible in the saved bytes.
    EXPECT_EQ(list.BackingArray(), (std::vector<int32_t>{3, 5, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(list.Contains(5));
    EXPECT_FALSE(list.Contains(1));
}

} // namespace
} // namespace game
