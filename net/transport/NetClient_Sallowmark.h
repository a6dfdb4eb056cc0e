#pragma once

#include "net/protocol/PubF.h"
#include "net/transport/NetClient.h"

// The transport the game uses: requests go out scrambled by PubF and replies are unscrambled
// ("" for a reply that fails the scrambler's checks).
class NetClient_Sallowmark final : public NetClient {
public:
    using NetClient::NetClient;
    ~NetClient_Sallowmark() override = default;

protected:
    std::string Encrypt(std::string_view text) const override {
        return text.empty() ? "" : PubF::EncodeStr(text);
    }
    std::string Decrypt(std::string_view text) const override {
        return text.empty() ? "" : PubF::DecodeStr(text);
    }
};
