/*
 * Splits a reply text into outcome, request number and data or error, and writes the matching log
 * lines. ReadReply fills an API_Result in order: the transport's text first, then the first two
 * fields, then the part that depends on the outcome. The two meaning methods turn the result into
 * log text through the EnumText overloads.
 */
#include "net/protocol/API_Result.h"

#include "base/TextFields.h"
#include "net/protocol/APIString.h"
#include "net/protocol/LogRedaction.h"

std::string_view EnumName(ResultEnum result) {
    switch (result) {
        case ResultEnum::None: return "None";
        case ResultEnum::Success: return "Success";
        case ResultEnum::Fail: return "Fail";
    }
    return {};
}

std::string EnumText(ResultEnum result) {
    auto name = EnumName(result);
    return name.empty() ? std::to_string(static_cast<std::int32_t>(result)) : std::string(name);
}

std::string API_Result::APIMsgMeaning() const { return EnumText(Result) + "$" + EnumText(Func) + "$" + Msg; }

std::string API_Result::APIErrorMeaning() const {
    return EnumText(Result) + "$" + EnumText(Func) + "$" + EnumText(APIError) + "$" + Error;
}

bool ReadReply(API_Result& result, APIRequestFunc sent, bool transportComplete,
               std::string_view transportError, std::string_view message, const ReplyLog& log) {
    // An empty std::function throws when called, so each line goes through this check.
    const auto write = [&log](const std::string& line) {
        if (log.write) log.write(line);
    };
    result.Error = std::string(transportError);
    result.Msg = std::string(message);
    if (!transportComplete) return false;

    if (log.reply) write(RedactReplyForLog(sent, result.Msg));
    auto fields = textfields::Split(result.Msg, '$');
    // A missing field reads as empty, so short replies need no bounds checks further down.
    auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string_view{}; };
    // Only the exact texts count: a first field that merely reads as 1 ("01", "+1") is no success.
    const int first = textfields::ReadIntOr(field(0), 0);
    // "1" gives Success, "2" gives Fail, "01" gives None, and "7" is kept as the unnamed value 7,
    // which EnumText prints as "7".
    result.Result = APIString::IsSuccessField(field(0))   ? ResultEnum::Success
                    : APIString::IsFailureField(field(0)) ? ResultEnum::Fail
                    : first == 1 || first == 2            ? ResultEnum::None
                                                          : static_cast<ResultEnum>(first);
    result.Func = static_cast<APIRequestFunc>(textfields::ReadIntOr(field(1), 0));

    if (fields.size() < 2) {
        // Not even a request number: whatever the first field says, this is no answer to act on.
        result.Result = ResultEnum::None;
        return false;
    }
    if (result.Result == ResultEnum::Success) {
        // The fields are views into Msg, so none may be read after this assignment; the copy is
        // built before Msg changes.
        result.Msg = std::string(field(2));
        if (log.outcome) {
            // Redaction works on a copy, because the caller still needs the full data in
            // result.Msg.
            API_Result logged = result;
            logged.Msg = RedactReplyDataForLog(sent, result.Msg);
            write(logged.APIMsgMeaning());
        }
        return true;
    }
    if (result.Result == ResultEnum::Fail) {
        result.APIError = static_cast<::APIError>(textfields::ReadIntOr(field(2), 0));
        result.Error = std::string(field(3));
        write(result.APIErrorMeaning());
    }
    return false;
}
