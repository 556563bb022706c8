/*
 * Checks how JsonRecord turns small structs into JSON text and back, with two readers run on the
 * same texts: FromJson, which gives a value or an error, and FromJsonKeepingWhatReads, which also
 * fills a list with the optional members it had to leave at their defaults. Shelf and Entry list
 * their members once in Fields, and writer and readers all work from that list. Most good reads
 * are judged by writing the record again and comparing texts, so the reading tests lean on the
 * writing test. Failed reads are judged by kind, pointer and message.
 */
#include <gtest/gtest.h>

#include "persistence/JsonRecord.hpp"

namespace Orbel {
namespace {

// A record shaped like the game's lists of small records: an optional flag, and a required list
// of entries that each must give a name.
struct Entry {
    std::string name;
    int32_t count = 0;

    template <class V>
    void Fields(V& v) {
        // The order of these calls is the order of the members in the written text, and the string
        // is the JSON key. An entry without a count still reads, but one without a name does not.
        v("name", name, mf::Required);
        v("count", count);
    }
};

struct Shelf {
    bool open = false;
    std::vector<Entry> entries;

    template <class V>
    void Fields(V& v) {
        v("open", open);
        // Required reaches down into the list: one entry that cannot be read fails the whole
        // Shelf, not just that entry.
        v("entries", entries, mf::Required);
    }
};

using Kind = JsonRecord::Fault::Kind;

TEST(JsonRecordTest, AListOfRecordsIsWrittenInDeclarationOrderAndReadBack) {
    Shelf shelf{true, {{"a", 1}, {"é", -2}}};
    const std::string compact = JsonRecord::ToJson(shelf);
    EXPECT_EQ(compact,
              R"({"open":true,"entries":[{"name":"a","count":1},{"name":"é","count":-2}]})");
    // Indented adds four spaces for each level and a space after each colon, and the text ends
    // without a line break.
    EXPECT_EQ(JsonRecord::ToJson(Shelf{false, {{"a", 1}}}, JsonRecord::Layout::Indented),
              "{\n"
              "    \"open\": false,\n"
              "    \"entries\": [\n"
              "        {\n"
              "            \"name\": \"a\",\n"
              "            \"count\": 1\n"
              "        }\n"
              "    ]\n"
              "}");

    std::vector<std::string> unread;
    JsonRecord::Read<Shelf> lenient = JsonRecord::FromJsonKeepingWhatReads<Shelf>(compact, unread);
    mf::Result<Shelf> strict = JsonRecord::FromJson<Shelf>(compact);
    ASSERT_TRUE(lenient && strict);
    EXPECT_TRUE(unread.empty());
    // Shelf has no equality operator, so the records are compared through their JSON.
    EXPECT_EQ(JsonRecord::ToJson(*lenient), compact);
    EXPECT_EQ(JsonRecord::ToJson(*strict), compact);
}

TEST(JsonRecordTest, MembersNoFieldNamesArePassedOverAtEveryDepth) {
    // A file from a newer version: the record and its entries carry members this one lacks.
    const char* text =
        R"({"colour": 3, "entries": [{"name": "a", "source": "remote", "count": 2}], "open": true})";
    std::vector<std::string> unread;
    JsonRecord::Read<Shelf> lenient = JsonRecord::FromJsonKeepingWhatReads<Shelf>(text, unread);
    mf::Result<Shelf> strict = JsonRecord::FromJson<Shelf>(text);
    ASSERT_TRUE(lenient) << lenient.error().message;
    ASSERT_TRUE(strict) << strict.error().message;
    // Unknown members are not reported. The list is for members that a field does name but whose
    // value does not fit.
    EXPECT_TRUE(unread.empty());
    // "open" came last in the text but is written first: reading goes by name, and writing by the
    // order in Fields.
    EXPECT_EQ(JsonRecord::ToJson(*lenient), R"({"open":true,"entries":[{"name":"a","count":2}]})");
    EXPECT_EQ(JsonRecord::ToJson(*strict), JsonRecord::ToJson(*lenient));
}

TEST(JsonRecordTest, AnOptionalMemberThatCannotBeReadKeepsItsDefaultAndIsNamed) {
    std::vector<std::string> unread;
    JsonRecord::Read<Shelf> read = JsonRecord::FromJsonKeepingWhatReads<Shelf>(
        R"({"open": "yes", "entries": [{"name": "a"}]})", unread);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->open);
    ASSERT_EQ(read->entries.size(), 1u);
    EXPECT_EQ(read->entries[0].name, "a");
    EXPECT_EQ(unread, (std::vector<std::string>{"'open' (expected true or false, got a string)"}));
}

TEST(JsonRecordTest, ARequiredMemberMissingOrUnreadableGivesNoRecordAndSaysWhere) {
    struct Case {
        const char* text;
        Kind kind;
        // The way to the failing value, one step for each member name or list index, counted from
        // 0. It is empty when the text as a whole is at fault; "/entries/1" is the 7 in the second
        // place of the list.
        std::string pointer;
        std::string message;  // a part of the error's message
    };
    const Case cases[] = {
        {R"({"entries": [)", Kind::NotJson, "", "JSON parse error: "},
        {R"([{"entries": []}])", Kind::NotAnObject, "",
         "JSON must represent an object type, not a list."},
        {R"({"open": true})", Kind::RequiredMember, "/entries",
         "record lacks the required field 'entries'"},
        {R"({"entries": {"name": "a"}})", Kind::RequiredMember, "/entries",
         "expected a list, got an object"},
        {R"({"entries": [{"name": "a"}, 7]})", Kind::RequiredMember, "/entries/1",
         "at /entries/1: expected an object, got an integer"},
        {R"({"entries": [{"count": 1}]})", Kind::RequiredMember, "/entries/0/name",
         "at /entries/0/name: record lacks the required field 'name'"},
        {R"({"entries": [{"name": null}]})", Kind::RequiredMember, "/entries/0/name",
         "field 'name' of record: expected a string, got null"},
        // An optional member inside a required one is as needed as the list that holds it.
        {R"({"entries": [{"name": "a", "count": 1.5}]})", Kind::RequiredMember, "/entries/0/count",
         "expected an integer, got 1.5"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> unread;
        JsonRecord::Read<Shelf> read = JsonRecord::FromJsonKeepingWhatReads<Shelf>(c.text, unread);
        // Stops the test if a record came back, as the fault and error read below exist only for a
        // failed read.
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.fault().kind, c.kind) << c.text;
        EXPECT_EQ(read.fault().pointer, c.pointer) << c.text;
        EXPECT_EQ(read.error().typeName, "ArgumentException") << c.text;
        EXPECT_NE(read.error().message.find(c.message), std::string::npos)
            << c.text << ": " << read.error().message;
        // A count of 1.5 inside an entry comes back as the fault and is not listed here as well.
        EXPECT_TRUE(unread.empty()) << c.text;
        EXPECT_FALSE(JsonRecord::FromJson<Shelf>(c.text)) << c.text;
    }
}

TEST(JsonRecordTest, TheStrictReadNamesAMissingRequiredMember) {
    mf::Result<Shelf> read =
        JsonRecord::FromJson<Shelf>(R"({"open": true, "entries": [{"count": 1}]})");
    ASSERT_FALSE(read);
    // The strict message goes from the outer field to the inner one and gives no list index, where
    // the other reader would say /entries/0/name.
    EXPECT_EQ(read.error().message,
              "JSON does not fit the record: field 'entries' of record: record lacks the required "
              "field 'name'");
    EXPECT_FALSE(JsonRecord::FromJson<Shelf>(R"({"open": true})"));
}

}  // namespace
}  // namespace Orbel
