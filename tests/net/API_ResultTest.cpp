/*
 * Pins down the text protocol between client and server: the numbers behind the enumerations, how
 * a reply is read into an API_Result, which lines are logged on the way, and how envelopes are
 * built. Fields are separated by "$": a success is 1, the request number and its data, a failure
 * is 2, the request number, an error number and a text. ReadReply fills the result and, if given a
 * ReplyLog, writes lines from which the redaction functions have removed the secrets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "net/protocol/APIString.h"
#include "net/protocol/API_Result.h"
#include "net/protocol/LogRedaction.h"

namespace {

// The totals and the sampled values guard against an entry being dropped or renumbered, as the
// numbers themselves travel in requests and replies. A number without a name is printed as its
// digits.
TEST(APINumbers, EveryNumberHasItsName) {
    EXPECT_EQ(AllAPIRequestFuncs().size(), 93u);
    EXPECT_EQ(AllAPIErrors().size(), 66u);
    EXPECT_EQ(static_cast<int>(APIRequestFunc::GetLastestNotice), 1700);
    EXPECT_EQ(static_cast<int>(APIRequestFunc::NewVersion_Login), 3000);
    EXPECT_EQ(static_cast<int>(APIError::PlayerAlreadyUnlockTheChapterUnlimitPackage), 1201);
    EXPECT_EQ(EnumText(APIRequestFunc::Get_ply_info), "Get_ply_info");
    EXPECT_EQ(EnumText(APIError::CustomServerlock), "CustomServerlock");
    EXPECT_EQ(EnumText(static_cast<APIRequestFunc>(999)), "999");
    EXPECT_EQ(EnumText(static_cast<APIError>(0)), "0");
    EXPECT_EQ(EnumText(static_cast<ResultEnum>(3)), "3");
}

struct ReplyCase {
    const char* name;
    bool complete;
    std::string transportError;
    std::string reply;
    bool success;
    ResultEnum result;
    int func;
    std::string msg;
    int error;
    std::string errorText;
};

// A reply counts as a success only if its first field is exactly "1"; a sign, a blank or a leading
// zero makes it None even though it would parse as the same number. A success keeps the third
// field in Msg, everything else that arrived keeps the whole reply. The error number stays at 800
// unless the first field is exactly "2"; then the third field is read, and a missing one gives 0.
TEST(ReadReply, ReadsTheEnvelope) {
    const ReplyCase cases[] = {
        {"success with data", true, "", "1$707$25;x", true, ResultEnum::Success, 707, "25;x", 800, ""},
        {"success of two fields", true, "", "1$707", true, ResultEnum::Success, 707, "", 800, ""},
        {"success with empty data", true, "", "1$707$", true, ResultEnum::Success, 707, "", 800, ""},
        {"fourth field ignored", true, "", "1$900$a$b", true, ResultEnum::Success, 900, "a", 800, ""},
        {"failure of three fields", true, "", "2$707$805", false, ResultEnum::Fail, 707, "2$707$805", 805,
         ""},
        {"failure with its text", true, "", "2$901$1001$no keys", false, ResultEnum::Fail, 901,
         "2$901$1001$no keys", 1001, "no keys"},
        {"failure of two fields", true, "", "2$901", false, ResultEnum::Fail, 901, "2$901", 0, ""},
        {"first field not a number", true, "", "x$707$1", false, static_cast<ResultEnum>(0), 707, "x$707$1",
         800, ""},
        {"first field 3", true, "", "3$707$1", false, static_cast<ResultEnum>(3), 707, "3$707$1", 800, ""},
        {"one with a leading zero", true, "", "01$707$d", false, ResultEnum::None, 707, "01$707$d", 800, ""},
        {"one with a sign", true, "", "+1$707$d", false, ResultEnum::None, 707, "+1$707$d", 800, ""},
        {"one after a space", true, "", " 1$707$d", false, ResultEnum::None, 707, " 1$707$d", 800, ""},
        {"two with a leading zero", true, "", "02$707$805", false, ResultEnum::None, 707, "02$707$805", 800,
         ""},
        {"a lone field", true, "", "1", false, ResultEnum::None, 0, "1", 800, ""},
        {"undecodable reply", true, "", "", false, ResultEnum::None, 0, "", 800, ""},
        {"echo without a name", true, "", "1$999$d", true, ResultEnum::Success, 999, "d", 800, ""},
        {"connection refused", false, "Not Connected", "", false, ResultEnum::None, 400, "", 800,
         "Not Connected"},
    };
    for (const auto& c : cases) {
        API_Result result;
        // The request is the same in each case, so a Func of 707, 901 or 999 is shown to come from
        // the reply. With no complete reply Func becomes 400 and the transport's message goes into
        // Error.
        bool handled = ReadReply(result, APIRequestFunc::Get_ply_info, c.complete, c.transportError, c.reply);
        EXPECT_EQ(handled, c.success) << c.name;
        EXPECT_EQ(result.Success(), c.success) << c.name;
        EXPECT_EQ(result.Result, c.result) << c.name;
        EXPECT_EQ(static_cast<int>(result.Func), c.func) << c.name;
        EXPECT_EQ(result.Msg, c.msg) << c.name;
        EXPECT_EQ(static_cast<int>(result.APIError), c.error) << c.name;
        EXPECT_EQ(result.Error, c.errorText) << c.name;
    }
}

// The numbers are replaced by names and the rest of the reply is kept; 999 has no name and stays a
// number.
TEST(ReadReply, MeaningsNameTheEnumerations) {
    API_Result result;
    ReadReply(result, APIRequestFunc::GetWalletData, true, "", "1$999$w");
    EXPECT_EQ(result.APIMsgMeaning(), "Success$999$w");
    ReadReply(result, APIRequestFunc::UseKey, true, "", "2$803$1001$short");
    EXPECT_EQ(result.APIErrorMeaning(), "Fail$UseKey$NotEnoughKey$short");
}

// The lines ReadReply writes, each kind switched on or off.
TEST(ReadReply, WritesOnlyTheLinesItIsAskedFor) {
    struct Case {
        const char* what;
        bool reply, outcome;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"both", true, true, {"1$999$w", "Success$999$w"}},
        {"no reply text", false, true, {"Success$999$w"}},
        {"no outcome", true, false, {"1$999$w"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines;
        API_Result result;
        ReadReply(result, APIRequestFunc::GetWalletData, true, "", "1$999$w",
                  ReplyLog{[&lines](const std::string& line) { lines.push_back(line); }, c.reply, c.outcome});
        EXPECT_EQ(lines, c.lines);
    }
    // A failure's meaning is written whatever the switches say; with no writer nothing is.
    std::vector<std::string> lines;
    API_Result result;
    ReadReply(result, APIRequestFunc::UseKey, true, "", "2$803$1001$short",
              ReplyLog{[&lines](const std::string& line) { lines.push_back(line); }, false, false});
    EXPECT_EQ(lines, std::vector<std::string>{"Fail$UseKey$NotEnoughKey$short"});
    // Emptied first, so that any line found afterwards must come from the call without a writer.
    engine::Log::clear();
    ReadReply(result, APIRequestFunc::UseKey, true, "", "2$803$1001$short");
    EXPECT_TRUE(engine::Log::lines().empty());
}

// Redaction must happen on the way to the log and not in the result, because the caller still
// needs the full data to sign in. The checks search every written line for the secret parts,
// whichever call produced it.
TEST(LogRedaction, SecretsNeverReachTheLog) {
    engine::Log::clear();
    // Leaves both switches at their defaults and writes to the real engine log, which is then
    // searched.
    const ReplyLog log{[](const std::string& line) { engine::Log::info(line); }};
    API_Result result;
    ReadReply(result, APIRequestFunc::NewVersion_Login, true, "",
              "1$3000$25;a;b&1,1,0,0,5&SESSIONPW&15001&DEVICESECRET", log);
    EXPECT_EQ(result.Msg, "25;a;b&1,1,0,0,5&SESSIONPW&15001&DEVICESECRET");  // the data itself is untouched
    ReadReply(result, APIRequestFunc::GenTransferCode, true, "", "1$1500$TRANSFERCODE16CH", log);
    // Replies that only read as a success are no success, and are logged without their data.
    for (const char* first : {"01", " 1", "+1", "1 "}) {
        // Such a reply still carries the full login data although it is not accepted, so redaction
        // cannot depend on Success().
        ReadReply(result, APIRequestFunc::NewVersion_Login, true, "",
                  std::string(first) + "$3000$25;a;b&1,1,0,0,5&SESSIONPW&15001&DEVICESECRET", log);
        EXPECT_FALSE(result.Success()) << first;
    }
    for (const auto& line : engine::Log::lines()) {
        EXPECT_EQ(line.text.find("SESSIONPW"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("DEVICESECRET"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("TRANSFERCODE"), std::string::npos) << line.text;
    }
    // The port is harmless and stays readable; finding it also shows that lines were written at
    // all, without which the searches above would pass on an empty log.
    EXPECT_TRUE(engine::Log::contains("15001"));

    struct Case {
        std::string request;
        std::string logged;
    };
    // The third "#" field of the verify string is blanked in each well-formed request. The
    // parameters are blanked by request number: both for 3000, the second for 1501, the third for
    // 1503 and 1505, and all three for 1405. Separators are kept, so the shape of the request can
    // still be read, and text without a "$" passes unchanged.
    const Case requests[] = {
        {"1.040#25#pw#abcdefg$900$1", "1.040#25##abcdefg$900$1"},
        {"1.040#-1##abcdefg$3000$Pixel 7#devsecret", "1.040#-1##abcdefg$3000$#"},
        {"1.040#25#pw#abcdefg$1501$123456789#CODECODECODECODE", "1.040#25##abcdefg$1501$123456789#"},
        {"1.040#25#pw#abcdefg$1700$", "1.040#25##abcdefg$1700$"},
        {"1.040#25#pw#abcdefg$1503$1#fb.7#TOKEN", "1.040#25##abcdefg$1503$1#fb.7#"},
        {"1.040#25#pw#abcdefg$1505$1#fb.7#TOKEN", "1.040#25##abcdefg$1505$1#fb.7#"},
        {"1.040#25#pw#abcdefg#tok$1405$OUT.1.ab#key_10#25.SIGNATURE", "1.040#25##abcdefg#tok$1405$##"},
        {"garbage", "garbage"},
    };
    for (const auto& c : requests) EXPECT_EQ(RedactRequestForLog(c.request), c.logged);
    // Which part of a reply is secret depends on the request: the third "&" part of a login, the
    // whole data of a new password.
    EXPECT_EQ(RedactReplyForLog(APIRequestFunc::NewVersion_Login, "1$3000$row&cfg&pw&15001"),
              "1$3000$row&cfg&&15001");
    EXPECT_EQ(RedactReplyForLog(APIRequestFunc::UpdateRandomPassword, "1$713$newpw"), "1$713$");
    // A real failure carries an error number and a text rather than data, so it is logged whole.
    EXPECT_EQ(RedactReplyForLog(APIRequestFunc::NewVersion_Login, "2$3000$807$wrong"), "2$3000$807$wrong");
    EXPECT_EQ(RedactReplyForLog(APIRequestFunc::Get_ply_info, "1$707$row"), "1$707$row");
    // With "01" the reply is neither success nor failure, so each field after the request number
    // is blanked, the extra one included.
    EXPECT_EQ(RedactReplyForLog(APIRequestFunc::UpdateRandomPassword, "01$713$newpw$x"), "01$713$$");
    EXPECT_EQ(RedactReplyForLog(APIRequestFunc::PlayerThirdPartyLoginRecord, "1$1503$25;99.5;CLAIM"),
              "1$1503$25;99.5;");
    // The secret is the third ";" field; a reply that has no such field is left as it is.
    EXPECT_EQ(RedactReplyForLog(APIRequestFunc::PlayerThirdPartyLoginRecord, "1$1503$-1"), "1$1503$-1");
}

// Empty data or an empty error text drops its separator as well, giving "1$1800" and not
// "1$1800$"; ReadReply accepts this two-field form as a success.
TEST(APIString, BuildsEnvelopes) {
    EXPECT_EQ(APIString::SuccessResponse(APIRequestFunc::Get_ply_info, "row"), "1$707$row");
    EXPECT_EQ(APIString::SuccessResponse(APIRequestFunc::CheckPlayerEnding, ""), "1$1800");
    EXPECT_EQ(APIString::ErrorResponse(APIRequestFunc::UseKey, APIError::NotEnoughKey, "short"),
              "2$803$1001$short");
    EXPECT_EQ(APIString::ErrorResponse(APIRequestFunc::UseKey, APIError::ServerBusy, ""), "2$803$809");
    // The name takes the place of the number together with the "$" on either side of it; later
    // separators stay.
    EXPECT_EQ(APIString::RequestMeaning("1.040#25##w$900$1$x"), "1.040#25##wCheckPlayerRecord1$x");
    EXPECT_EQ(APIString::EnumToNumStr(APIError::WrongVersion), "804");
}

}  // namespace
