#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/protocol/records/DTOBase.h"

// The server settings record: eleven parts joined by ",". ServerClose, DataBaseBackUp and ServerOpen
// are not part of the net string.
class dbConfigServer : public DTOBase {
public:
    static constexpr char S = ',';

    std::string GameName;
    std::string Version = "0.00";
    std::string MinVersion = "0.00";
    std::int32_t IOSChecking = 0;
    std::int32_t Status = 1;
    std::string AndroidUrl;
    std::string IOSUrl;
    std::string ServerClose;
    std::string DataBaseBackUp;
    std::string ServerOpen;
    std::string ServerIPAddress;
    std::int32_t ServerPortStart = 0;
    std::int32_t ServerPortRange = 0;
    std::string IOSVersion = "0.00";

    using DTOBase::SetFromNetString;
    bool SetFromNetString(std::string_view str) override;
    std::string ToNetString() const override;

    // Never fails: a short line keeps what it had and the defaults for the rest.
    static dbConfigServer Parse(std::optional<std::string_view> str);

    // Compares the "."-separated pieces both versions have, as lenient whole numbers: -1 when `v` is
    // older, 1 when newer, 0 when the shared pieces agree (so 1.2 and 1.2.5 compare equal).
    static int VersionComparison(std::string_view v, std::string_view u);
    bool OlderThanMinVersion(std::string_view cur) const { return VersionComparison(MinVersion, cur) > 0; }
    bool OlderThanServerVersion(std::string_view cur) const { return VersionComparison(Version, cur) > 0; }
    bool OlderThanServerIOSVersion(std::string_view cur) const {
        return VersionComparison(IOSVersion, cur) > 0;
    }
};
