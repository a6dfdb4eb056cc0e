/*
 * Joins and splits envelope texts at "$", writing enumerations as plain decimal numbers.
 */
#include "net/protocol/APIString.h"

#include "base/TextFields.h"

std::string APIString::SuccessResponse(APIRequestFunc func, std::string_view args) {
    std::string text = "1$" + EnumToNumStr(func);
    if (!args.empty()) (text += "$") += args;
    return text;
}

std::string APIString::ErrorResponse(APIRequestFunc func, ::APIError error, std::string_view args) {
    std::string text = "2$" + EnumToNumStr(func) + "$" + EnumToNumStr(error);
    if (!args.empty()) (text += "$") += args;
    return text;
}

std::string APIString::RequestMeaning(std::string_view request) {
    auto fields = textfields::Split(request, '$');
    std::string meaning(fields[0]);
    // The request "v$701$a$b" becomes "vLogina$b"; a number field that cannot be read counts as 0
    // and shows as "0".
    if (fields.size() > 1)
        meaning += EnumText(static_cast<APIRequestFunc>(textfields::ReadIntOr(fields[1], 0)));
    for (std::size_t i = 2; i < fields.size(); ++i) {
        // The separator goes between further fields only, so none precedes the first.
        if (i > 2) meaning += "$";
        meaning += fields[i];
    }
    return meaning;
}
