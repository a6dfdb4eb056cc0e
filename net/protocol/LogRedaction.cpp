#include "net/protocol/LogRedaction.h"

#include <vector>

#include "base/TextFields.h"
#include "net/protocol/APIString.h"

namespace {

constexpr std::size_t kPasswordField = 2;
constexpr std::size_t kTokenField = 4;

// Empties every field from `first` on, keeping the separators so the shape stays readable.
void emptyFrom(std::vector<std::string_view>& fields, std::size_t first) {
    for (std::size_t i = first; i < fields.size(); ++i) fields[i] = {};
}

std::size_t firstSecretParameter(APIRequestFunc func) {
    switch (func) {
        // Login: the device model, which tells who plays, and the device secret.
        case APIRequestFunc::NewVersion_Login: return 0;
        case APIRequestFunc::TransferAccount: return 1;
        // A store purchase: the order id and its receipt, which grants the order.
        case APIRequestFunc::PlayerStorePurchase: return 0;
        // Outside accounts: the access token after the login type and the id.
        case APIRequestFunc::PlayerThirdPartyLoginRecord:
        case APIRequestFunc::PlayerThirdPartyLoginInsert:
        case APIRequestFunc::PlayerThirdPartyLoginUpdate: return 2;
        default: return std::string_view::npos;
    }
}

}  // namespace

std::string RedactRequestForLog(std::string_view request) {
    auto fields = textfields::Split(request, '$');
    auto verify = textfields::Split(fields[0], '#');
    if (verify.size() > kPasswordField) verify[kPasswordField] = {};
    // The account-creating login's token opens the account it made until the device has its secret.
    if (fields.size() > 1 &&
        textfields::ReadIntOr(fields[1], 0) == static_cast<int>(APIRequestFunc::NewVersion_Login) &&
        verify.size() > kTokenField)
        verify[kTokenField] = {};
    std::string verifyText = textfields::Join(verify, '#');
    fields[0] = verifyText;

    std::string parametersText;
    if (fields.size() > 2) {
        auto func = static_cast<APIRequestFunc>(textfields::ReadIntOr(fields[1], 0));
        if (auto first = firstSecretParameter(func); first != std::string_view::npos) {
            auto parameters = textfields::Split(fields[2], '#');
            emptyFrom(parameters, first);
            parametersText = textfields::Join(parameters, '#');
            fields[2] = parametersText;
        }
        // Fields after the parameters belong to no request; they could only be a misplaced secret.
        emptyFrom(fields, 3);
    }
    return textfields::Join(fields, '$');
}

std::string RedactReplyDataForLog(APIRequestFunc sent, std::string_view data) {
    switch (sent) {
        case APIRequestFunc::NewVersion_Login: {
            constexpr std::size_t kPassword = 2;
            constexpr std::size_t kPort = 3;
            auto parts = textfields::Split(data, '&');
            if (parts.size() > kPassword) parts[kPassword] = {};
            emptyFrom(parts, kPort + 1);
            return textfields::Join(parts, '&');
        }
        case APIRequestFunc::PlayerThirdPartyLoginRecord: {
            // The record stays readable; the claim on the bound account does not.
            constexpr std::size_t kClaim = 2;
            auto parts = textfields::Split(data, ';');
            emptyFrom(parts, kClaim);
            return textfields::Join(parts, ';');
        }
        case APIRequestFunc::UpdateRandomPassword:
        case APIRequestFunc::GenTransferCode:
        case APIRequestFunc::TransferAccount: return {};
        default: return std::string(data);
    }
}

std::string RedactReplyForLog(APIRequestFunc sent, std::string_view reply) {
    auto fields = textfields::Split(reply, '$');
    if (fields.empty() || APIString::IsFailureField(fields[0])) return std::string(reply);
    if (!APIString::IsSuccessField(fields[0])) {
        // Neither success nor failure: nothing says which of its fields may be secret.
        emptyFrom(fields, 2);
        return textfields::Join(fields, '$');
    }
    if (fields.size() < 3) return std::string(reply);
    std::string data = RedactReplyDataForLog(sent, fields[2]);
    if (data == fields[2]) return std::string(reply);
    fields[2] = data;
    emptyFrom(fields, 3);
    return textfields::Join(fields, '$');
}
