#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "net/protocol/APIError.h"
#include "net/protocol/APIRequestFunc.h"

// Outcome read from a reply's first field.
enum class ResultEnum : std::int32_t { None = 0, Success = 1, Fail = 2 };

std::string_view EnumName(ResultEnum result);
std::string EnumText(ResultEnum result);

// Outcome of one request step. The request runner makes a fresh one before every step; the step
// fills it once from the transport and the reply envelope (ReadReply below).
struct API_Result {
    std::any Attachment;  // spare slot, never read
    ResultEnum Result = ResultEnum::None;
    APIRequestFunc Func = APIRequestFunc::Unknown;
    // After a success: the reply's data field. Otherwise the whole decoded reply ("" when none).
    std::string Msg;
    ::APIError APIError = ::APIError::NoError;
    // The transport's error text; after a failure reply, the server's error text instead.
    std::string Error;

    bool Success() const { return Result == ResultEnum::Success; }
    // Result$Func$Msg and Result$Func$APIError$Error, enumerations by name; log aids only.
    std::string APIMsgMeaning() const;
    std::string APIErrorMeaning() const;
};

// Where ReadReply writes its log lines (the client's switchable log); none writes nothing. A line
// never holds the request's secrets.
struct ReplyLog {
    std::function<void(const std::string&)> write;
    bool reply = true;    // the whole reply text
    bool outcome = true;  // a success's result, request number and data
};

// Reads the reply envelope of the request `sent` into `result`:
//   success "1$func$data"            -> Result Success, Msg = data ("" when absent)
//   failure "2$func$error$text"      -> Result Fail, APIError, Error = text ("" when absent), Msg whole
//   transport failure                -> Result None, APIError NoError, Func Unknown, Error = transport's
// Envelope integers are read leniently (a field that is not a number reads 0), but the first field is
// a success or failure only as exactly "1" or "2" ("01" or "+1" reads as Result None). A reply of
// one field only ("1" with no request number) is not a success. Returns true exactly when the request's own
// data handling should run on result.Msg. A failure's meaning is logged whenever `log` writes.
// `transportComplete`: the reply was read to its end byte; `transportError`: the transport's error
// text; `message`: the unscrambled reply ("" when none arrived or it did not decode).
bool ReadReply(API_Result& result, APIRequestFunc sent, bool transportComplete,
               std::string_view transportError, std::string_view message, const ReplyLog& log = {});
