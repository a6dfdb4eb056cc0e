/*
 * Checks how records are read from and written to their separated text lines, and how the factory
 * does the same for lists. Two rules of reading stand side by side: the config records take a
 * short line, keep what was read and leave defaults in the rest, while the story and player
 * records refuse a line with too few parts. Where the tests try it, a numeric part that holds no
 * number reads as 0 and surplus parts are dropped.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "net/protocol/records/DTOBaseFactory.h"
#include "net/protocol/records/dbConfigGame.h"
#include "net/protocol/records/dbPlayerInfo.h"
#include "net/protocol/records/dbPlayerStoryRecord.h"
#include "net/records/dbConfigServer.h"

namespace {

// No line and an empty line differ: nullopt leaves default_key at 1, while "" counts as one empty
// part and sets it to 0.
struct ConfigCase {
    const char* name;
    std::optional<std::string> line;
    int key, diamond, unlock, claim, cooldown;
};

TEST(RecordConfigGame, ParseKeepsWhatItReadAndDefaultsTheRest) {
    const ConfigCase cases[] = {
        {"three parts", "3,2,1", 3, 2, 1, 0, 5},
        {"five parts that are not numbers", "a,b,c,d,e", 0, 0, 0, 0, 0},
        {"no line", std::nullopt, 1, 1, 0, 0, 5},
        {"empty line: one empty part", "", 0, 1, 0, 0, 5},
        {"extra parts ignored", "7,8,9,10,11,12", 7, 8, 9, 10, 11},
        {"signs and blanks", " -2,+4,0,1,6 ", -2, 4, 0, 1, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = c.line ? dbConfigGame::Parse(*c.line) : dbConfigGame::Parse(std::nullopt);
        EXPECT_EQ(record.default_key, c.key);
        EXPECT_EQ(record.default_diamond, c.diamond);
        EXPECT_EQ(record.unlockstory, c.unlock);
        EXPECT_EQ(record.freekey_claimamount, c.claim);
        EXPECT_EQ(record.freekey_cooldown, c.cooldown);
    }
}

TEST(RecordConfigGame, WritesItsFieldsAndReadsThemBack) {
    dbConfigGame fresh;
    EXPECT_EQ(fresh.ToNetString(), "1,1,0,0,5");
    const DTOBase& base = fresh;
    EXPECT_EQ(base.ToString(), "1,1,0,0,5");

    dbConfigGame record;
    // False says that parts were missing; the two that were read, 9 and 8, are stored all the
    // same.
    EXPECT_FALSE(record.SetFromNetString("9,8"));
    EXPECT_EQ(record.ToNetString(), "9,8,0,0,5");
    EXPECT_TRUE(record.SetFromNetString("-3,20,1,2,30"));
    EXPECT_EQ(dbConfigGame::Parse(record.ToNetString()).ToNetString(), "-3,20,1,2,30");
}

TEST(RecordStoryRecord, ParseNeedsSixParts) {
    EXPECT_FALSE(dbPlayerStoryRecord::Parse("1;1;14;20;w"));
    EXPECT_FALSE(dbPlayerStoryRecord::Parse(""));
    EXPECT_FALSE(dbPlayerStoryRecord::Parse(std::nullopt));

    auto seven = dbPlayerStoryRecord::Parse("7;1;42;43;2020-01-01 10:00;1;extra");
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->PLY_ID, 7);
    EXPECT_EQ(seven->Story_ID, 1);
    EXPECT_EQ(seven->CurrentChapter_ID, 42);
    EXPECT_EQ(seven->UnlockChapter_ID, 43);
    EXPECT_EQ(seven->Chapter_Waittime, "2020-01-01 10:00");
    EXPECT_EQ(seven->PLY_SeasonPass, 1);
    EXPECT_EQ(seven->ToNetString(), "7;1;42;43;2020-01-01 10:00;1");

    // Six parts are enough even when some hold no number: x, the empty third part and y read as 0,
    // and the empty fifth part is a wait time that is present but empty.
    auto lenient = dbPlayerStoryRecord::Parse("x;1;;3;;y");
    ASSERT_TRUE(lenient);
    EXPECT_EQ(lenient->PLY_ID, 0);
    EXPECT_EQ(lenient->CurrentChapter_ID, 0);
    EXPECT_EQ(lenient->PLY_SeasonPass, 0);
    ASSERT_TRUE(lenient->Chapter_Waittime);
    EXPECT_EQ(*lenient->Chapter_Waittime, "");
}

TEST(RecordStoryRecord, ARecordWithoutWaitTimeWritesThatPartEmpty) {
    dbPlayerStoryRecord record;
    EXPECT_FALSE(record.Chapter_Waittime);
    // Absent and empty wait times are written alike, so the difference does not survive a round
    // trip; the text does.
    EXPECT_EQ(record.ToNetString(), "0;0;0;0;;0");
    auto back = dbPlayerStoryRecord::Parse(record.ToNetString());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToNetString(), "0;0;0;0;;0");
}

TEST(RecordPlayerInfo, RoundTripsAPlayerRowAndRefusesAShortOne) {
    const std::string row = "123;2020-01-01;2020-02-02;5;3;10;20;30;1;2;3;0;0;0";
    auto info = dbPlayerInfo::Parse(row);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->PLY_ID, 123);
    EXPECT_EQ(info->LastLoginDate, "2020-02-02");
    EXPECT_EQ(info->Diamond_Total, 30);
    EXPECT_EQ(info->Key_Total, 3);
    EXPECT_EQ(info->ToNetString(), row);

    // Thirteen parts, one fewer than the row above.
    EXPECT_FALSE(dbPlayerInfo::Parse("123;2020-01-01;2020-02-02;5;3;10;20;30;1;2;3;0;0"));
    EXPECT_EQ(dbPlayerInfo{}.ToNetString(), "0;;;0;0;0;0;0;0;0;0;0;0;0");
}

TEST(RecordConfigServer, WritesElevenPartsAndKeepsDefaultsPastAShortLine) {
    dbConfigServer fresh;
    EXPECT_EQ(fresh.ToNetString(), ",0.00,0.00,0,1,,,,0,0,0.00");

    const std::string line = "Game,1.040,1.030,1,0,http://a,http://i,10.0.0.1,15000,30,1.041";
    auto full = dbConfigServer::Parse(line);
    EXPECT_EQ(full.ServerIPAddress, "10.0.0.1");
    EXPECT_EQ(full.ServerPortStart, 15000);
    // Each of the eleven parts in the line is filled, so ServerClose staying empty shows that it
    // has no part in the text.
    EXPECT_EQ(full.ServerClose, "");
    EXPECT_EQ(full.ToNetString(), line);

    auto shortLine = dbConfigServer::Parse("Game,2.0,x");
    EXPECT_EQ(shortLine.MinVersion, "x");
    EXPECT_EQ(shortLine.Status, 1);
    EXPECT_EQ(shortLine.IOSVersion, "0.00");
}

TEST(RecordConfigServer, VersionsCompareTheirSharedPiecesAsNumbers) {
    struct Case {
        const char* v;
        const char* u;
        int expected;
    };
    // Pieces compare as numbers, so 10 beats 9, and x counts as 0. Only pieces that both sides
    // have are compared, which makes 1.2 equal to 1.2.5.
    const Case cases[] = {
        {"1.10", "1.9", 1},  {"1.9", "1.10", -1}, {"1.x", "1.0", 0},
        {"1.2", "1.2.5", 0}, {"2.0", "10.0", -1}, {"1.040", "1.040", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dbConfigServer::VersionComparison(c.v, c.u), c.expected) << c.v << " vs " << c.u;

    dbConfigServer config;
    config.MinVersion = "1.050";
    config.Version = "1.040";
    EXPECT_TRUE(config.OlderThanMinVersion("1.040"));
    EXPECT_FALSE(config.OlderThanServerVersion("1.040"));
}

TEST(RecordBase, HasNoRecordOfItsOwn) { EXPECT_EQ(DTOBase::Parse("1,2,3"), nullptr); }

// A record whose reading throws on the word "boom".
struct Fussy {
    std::string text;
    // The factory needs just this and ToNetString here; Fussy does not derive from DTOBase.
    bool SetFromNetString(std::string_view str) {
        if (str == "boom") throw std::runtime_error("cannot read");
        text = std::string(str);
        return true;
    }
    std::string ToNetString() const { return text; }
};

TEST(RecordFactory, ParsesListsOfRecordsAndWritesThemBack) {
    using Configs = DTOBaseFactory<dbConfigGame>;
    EXPECT_EQ(Configs::Parse("9,8").ToNetString(), "9,8,0,0,5") << "kept though the filling stopped";
    // The line splits into four pieces, two of them empty.
    const auto list = Configs::ParseList("1,2,3,4,5##6,7,8,9,10#", "#");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u) << "empty pieces give no record";
    EXPECT_EQ(Configs::ToNetString(*list, "|"), "1,2,3,4,5|6,7,8,9,10");
    EXPECT_EQ(Configs::ToNetString({}, "|"), "");

    EXPECT_EQ(DTOBaseFactory<Fussy>::ParseList("a::b", "::")->size(), 2u);
    // One throwing piece costs the entire list, even the record already read from "a", and the
    // exception does not reach the caller.
    EXPECT_EQ(DTOBaseFactory<Fussy>::ParseList("a::boom::b", "::"), std::nullopt);
}

}  // namespace
