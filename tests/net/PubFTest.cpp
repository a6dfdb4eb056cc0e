/*
 * Checks the text scrambling used on the wire, the key table behind it, the text helpers, a UTF-8
 * escape form and the object pool. A scrambled text is "M ", the body, a two-digit key row, the
 * body's checksum, one digit for the checksum's length and a two-digit start. Scrambling draws
 * twice, first for the row and then for the start. The key table and the random source are static
 * in PubF and outlive a test, so tests set up the ones they depend on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/Application.h"
#include "engine/Log.h"
#include "net/protocol/ObjectPool.h"
#include "net/protocol/PubF.h"
#include "tests/net/ProtocolFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::string_literals;

// Assembles a wire text from its pieces so a test can damage exactly one of them.
std::string wire(const std::string& body, const std::string& row, const std::string& checksum,
                 const std::string& digits, const std::string& start) {
    // "M r50114360" splits into body "r", row 50, checksum 114, length 3 and start 60. Body and
    // checksum vary in length, so the length digit is what separates them.
    return "M " + body + row + checksum + digits + start;
}

int codeSum(const std::string& body) {
    int sum = 0;
    for (char c : body) sum += static_cast<unsigned char>(c);
    return sum;
}

// The draws are thousandths: 500 for the start gives 60 * 0.5 + 1 = 31, and 999 for the row gives
// 49.95, cut to 49, plus 1 = 50.
struct Golden {
    std::string plain;
    int rowDraw;
    int startDraw;
    std::string scrambled;
};

TEST(PubF, GoldenVectorsWithFixedDraws) {
    // Worked out independently of this code. "Hello" draws 120 -> 50 * 0.12f rounds up to 6 in
    // single precision, so row 7; the 70 x's start at 59 and wrap past position 66.
    const Golden cases[] = {
        {"1.040#25#pw#abcdefg$900$1", 0, 0,
         "M hy%<Ed\x1d"
         "3.=Xtbp3HVjxZ $78j011902401"},
        {"A", 999, 999, "M r50114360"},
        {"Hello, world!", 120, 500,
         "M }K_r\x1f"
         "dlmx%KP 071101431"},
        {std::string(70, 'x'), 300, 983,
         "M +Wdw!FZg!FZgz$I]j}'L`m\x1d*Vcv EYfy#H\\i|&K_l\x1c)Nbo\x1f,Xex\"G[h{%J^k~(Man\x1e+Wdw165651459"},
        {"~ }|{", 20, 17, "M m\")M`02357302"},
    };
    for (const auto& c : cases) {
        nettest::useTestKeys({c.rowDraw, c.startDraw});
        EXPECT_EQ(PubF::EncodeStr(c.plain), c.scrambled) << c.plain;
        EXPECT_EQ(PubF::DecodeStr(c.scrambled), c.plain) << c.plain;
    }
}

TEST(PubF, PrintableAsciiSurvivesEveryRowAndStart) {
    nettest::useTestKeys();
    PubF::SetRandomSource({});  // the real generator
    std::string printable;
    for (int c = 32; c <= 126; ++c) printable += static_cast<char>(c);
    std::mt19937 pick(7);
    for (int i = 0; i < 200; ++i) {
        std::string plain;
        auto length = std::uniform_int_distribution<int>(1, 300)(pick);
        for (int j = 0; j < length; ++j) plain += printable[pick() % printable.size()];
        auto scrambled = PubF::EncodeStr(plain);
        ASSERT_TRUE(scrambled.starts_with("M ")) << plain;
        for (char c : scrambled) ASSERT_TRUE(c >= 28 && c <= 126) << int(c);
        ASSERT_EQ(PubF::DecodeStr(scrambled), plain);
    }
    // The same request seldom looks the same twice; both forms decode.
    auto first = PubF::EncodeStr(printable);
    auto second = PubF::EncodeStr(printable);
    auto third = PubF::EncodeStr(printable);
    // Three texts are compared because two may agree by chance: there are 50 * 60 = 3000 pairs of
    // row and start, and an equal pair gives an equal text.
    EXPECT_FALSE(first == second && second == third);
    EXPECT_EQ(PubF::DecodeStr(second), printable);
}

TEST(PubF, EmptyTextStaysEmpty) {
    nettest::useTestKeys();
    EXPECT_EQ(PubF::EncodeStr(""), "");
    EXPECT_EQ(PubF::DecodeStr(""), "");
}

TEST(PubF, CharactersOutsideTheRangeComeBackAltered) {
    // Draws 410 and 233 choose row 21 and start 14 for the first text. The queue is then empty, so
    // the later ones get draws of 0, which is row 1 and start 1.
    nettest::useTestKeys({410, 233});
    for (std::string odd : {"\t"s, "\n"s, "\x04"s, "\x1b"s, "\x7f"s, "\xc3\xa9"s, "a\x01z"s}) {
        // Decoding still succeeds, as the checksum is taken over the body as sent, so a caller
        // gets altered text and no error.
        auto back = PubF::DecodeStr(PubF::EncodeStr(odd));
        EXPECT_FALSE(back.empty());
        EXPECT_NE(back, odd);
    }
    // The edges of the range survive.
    EXPECT_EQ(PubF::DecodeStr(PubF::EncodeStr("\x1c~\x1c")), "\x1c~\x1c");
}

TEST(PubF, DecodeRejectsEveryBrokenPiece) {
    nettest::useTestKeys({0, 0});
    const std::string good = PubF::EncodeStr("hello");
    ASSERT_EQ(PubF::DecodeStr(good), "hello");
    const std::string body = good.substr(2, 5);
    const std::string sum = std::to_string(codeSum(body));
    const std::string digits = std::to_string(sum.size());
    // Shows that the pieces rebuild the good text exactly, so a text assembled below fails for its
    // damaged piece and not for the layout.
    ASSERT_EQ(wire(body, "01", sum, digits, "01"), good);

    std::string changed = body;
    changed[2] = static_cast<char>(changed[2] + 1);
    // The text without a body carries checksum 0, which matches an empty body, so it has to be
    // refused for its emptiness and not by the sum.
    const std::string rejected[] = {
        "M 1234",                                // six characters
        "X " + good.substr(2),                   // no marker
        "M" + good.substr(2),                    // marker without its space
        wire(body, "01", sum, digits, "00"),     // start below 1
        wire(body, "01", sum, digits, "61"),     // start beyond 60
        wire(body, "01", sum, digits, "ab"),     // start not a number
        wire(body, "00", sum, digits, "01"),     // row below 1
        wire(body, "51", sum, digits, "01"),     // row beyond 50
        wire(body, "01", sum, "0", "01"),        // checksum length 0
        wire(body, "01", sum, "9", "01"),        // checksum length not below what is left
        wire(changed, "01", sum, digits, "01"),  // a body character changed
        wire(body, "01", std::to_string(codeSum(body) + 1), digits, "01"),  // checksum off by one
        wire("", "01", "0", "1", "01"),                                     // no body
        "M 01" + sum + digits + "01",                                       // nothing before the row
    };
    for (const auto& text : rejected) EXPECT_EQ(PubF::DecodeStr(text), "") << text;
}

TEST(PubF, KeyRowsAndTheirLookup) {
    nettest::useTestKeys();
    EXPECT_EQ(PubF::getEncodeRndNo(1), nettest::testKeyRow(1));
    EXPECT_EQ(PubF::getEncodeRndNo(50), nettest::testKeyRow(50));
    EXPECT_EQ(PubF::getEncodeRndNo(0), "");
    EXPECT_EQ(PubF::getEncodeRndNo(51), "");

    auto shortRow = nettest::testKeys();
    // One character missing from row 5 is enough to refuse the table, and the refusal comes before
    // anything is replaced.
    shortRow.keyRows[4].pop_back();
    EXPECT_FALSE(PubF::UseKeys(shortRow));
    EXPECT_EQ(PubF::getEncodeRndNo(5), nettest::testKeyRow(5));  // the old table stays
}

TEST(PubF, LoadsTheDefaultSettingsFileOnFirstUse) {
    engine::Application::setResourceRoot(std::filesystem::path(GAME_SOURCE_DIR) / "resources");
    // The resource root has to be set before the next lookup, because forgetting the table makes
    // that lookup load it from the default path.
    PubF::ForgetKeys();
    auto keys = ProtocolKeys::Load(ProtocolKeys::DefaultPath());
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(PubF::getEncodeRndNo(17), keys->keyRows[16]);
    EXPECT_EQ(PubF::DecodeStr(PubF::EncodeStr("1.040#-1##word$3000$phone")), "1.040#-1##word$3000$phone");
}

TEST(PubF, WithoutAnyKeyTableNothingIsScrambled) {
    engine::Log::clear();
    const support::TempFolder empty("no-resources");
    engine::Application::setResourceRoot(empty / "resources");
    PubF::ForgetKeys();
    EXPECT_EQ(PubF::EncodeStr("hello"), "");
    EXPECT_EQ(PubF::DecodeStr("M hello0153252101"), "");
    EXPECT_EQ(engine::Log::count("PubF: no key table"), 1u);  // said once, not per call
}

TEST(PubF, TextHelpers) {
    EXPECT_EQ(PubF::Left("abcdef", 2), "ab");
    EXPECT_EQ(PubF::Left("abc", 9), "abc");
    EXPECT_EQ(PubF::Left("abc", 0), "");
    EXPECT_EQ(PubF::Right("abcdef", 2), "ef");
    EXPECT_EQ(PubF::Right("abc", 9), "abc");
    EXPECT_EQ(PubF::Right("", 2), "");
    EXPECT_EQ(PubF::Mid("abcdef", 2, 3), "bcd");
    EXPECT_EQ(PubF::Mid("abcdef", 5, 9), "ef");
    EXPECT_EQ(PubF::Mid("abcdef", 0, 2), "");
    EXPECT_EQ(PubF::Mid("abcdef", 7, 1), "");
    // Positions count from 1. inStr gives 0 when the mark is not found and -1 when either text is
    // empty, so only a result above 0 is a position.
    EXPECT_EQ(PubF::inStr("a$b$c", "$"), 2);
    EXPECT_EQ(PubF::inStr("abc", "$"), 0);
    EXPECT_EQ(PubF::inStr("", "$"), -1);
    EXPECT_EQ(PubF::inStr("abc", ""), -1);
    EXPECT_EQ(PubF::getData("key=value=x", "="), std::make_pair("key"s, "value=x"s));
    EXPECT_EQ(PubF::getData("novalue", "="), std::make_pair(""s, ""s));
    EXPECT_EQ(PubF::Val(" -42 "), -42);
    EXPECT_EQ(PubF::Val("+7"), 7);
    // Trailing letters and overflow both give 0, the same value a real zero has, so the result
    // alone does not show a failure.
    EXPECT_EQ(PubF::Val("7a"), 0);
    EXPECT_EQ(PubF::Val("99999999999"), 0);
    EXPECT_EQ(PubF::Int(2.99f), 2);
    EXPECT_EQ(PubF::Asc("A"), 65);
    EXPECT_EQ(PubF::Asc('\xff'), 255);
    EXPECT_EQ(PubF::Chr(77), 'M');

    // 1999 mod 1000 is 999. -1 also becomes 999, whereas the % operator alone would leave -1 and
    // yield a negative fraction.
    nettest::useTestKeys({0, 999, 1999, -1});
    EXPECT_FLOAT_EQ(PubF::Rnd(), 0.0f);
    EXPECT_FLOAT_EQ(PubF::Rnd(), 0.999f);
    EXPECT_FLOAT_EQ(PubF::Rnd(), 0.999f);  // out-of-range draws are taken modulo 1000
    EXPECT_FLOAT_EQ(PubF::Rnd(), 0.999f);
}

TEST(PubF, Utf8EscapeForm) {
    const std::string text =
        "\xe6\xbc\xa2"
        "a";  // a CJK character and a Latin letter
    // Each byte is three decimal digits: 230, 188, 162, and 097 for the letter a. The leading
    // number is one less than the count of bytes, here 3 for four, and \x1d closes the text.
    const std::string escaped = "3 230188162097\x1d";
    EXPECT_EQ(PubF::gStrToUTF8(text), escaped);
    EXPECT_EQ(PubF::gUTF8ToStr(escaped), text);
    EXPECT_EQ(PubF::gStrToUTF8(""), "");
    EXPECT_EQ(PubF::gUTF8ToStr("plain text"), "plain text");
    // In order: too few bytes for the leading 3, a leading number that is no number, a byte above
    // 255, a letter among the digits, no space after the number, and a lone lead byte.
    for (std::string broken : {"3 230188\x1d"s, "x 065\x1d"s, "0 999\x1d"s, "0 2a5\x1d"s, "1230188\x1d"s,
                               "0 230\x1d"s /* a lead byte alone is no UTF-8 */})
        EXPECT_EQ(PubF::gUTF8ToStr(broken), "") << broken;
}

TEST(ObjectPool, ReusesReleasedObjectsOnce) {
    using Pool = ObjectPool<std::vector<int>>;
    Pool::Clear();
    auto item = Pool::Claim();
    // Kept now because Release sets item to null, which is also why the second release adds
    // nothing to the pool.
    auto* address = item.get();
    Pool::Release(item);
    EXPECT_EQ(item, nullptr);
    Pool::Release(item);  // a second release of the same object is ignored
    EXPECT_EQ(Pool::GetSize(), 1);
    EXPECT_EQ(Pool::Claim().get(), address);
    Pool::Warmup(3);
    EXPECT_EQ(Pool::GetSize(), 3);
    Pool::Clear();
    EXPECT_EQ(Pool::GetSize(), 0);
}

TEST(ProtocolKeys, RefusesMalformedSettings) {
    auto valid = nettest::testKeys();
    auto asJson = [](const ProtocolKeys& keys) {
        std::string json = "{\"verifyWord\":\"" + keys.verifyWord + "\",\"keyRows\":[";
        for (std::size_t i = 0; i < keys.keyRows.size(); ++i)
            json += (i ? ",\"" : "\"") + keys.keyRows[i] + "\"";
        return json + "]}";
    };
    // Proves that the builder's JSON is accepted when nothing is damaged, so the refusals of the
    // altered copies come from their single change.
    ASSERT_TRUE(ProtocolKeys::Parse(asJson(valid)).has_value());

    auto missingRow = valid;
    missingRow.keyRows.pop_back();
    auto badCharacter = valid;
    badCharacter.keyRows[0][10] = '-';
    auto longWord = valid;
    longWord.verifyWord = "abcdefgh";
    auto upperWord = valid;
    upperWord.verifyWord = "abcDefg";
    for (const auto& json : {asJson(missingRow), asJson(badCharacter), asJson(longWord), asJson(upperWord),
                             "{\"keyRows\": []}"s, "[1, 2]"s, "not json"s}) {
        std::string error;
        EXPECT_FALSE(ProtocolKeys::Parse(json, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_FALSE(ProtocolKeys::Load("/no/such/protocol_keys.json", &error).has_value());
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

}  // namespace
