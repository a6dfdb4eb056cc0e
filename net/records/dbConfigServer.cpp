/*
 * Reads and writes the server settings by position, in the same order both ways, and compares
 * dotted version texts piece by piece as numbers.
 */
#include "net/records/dbConfigServer.h"

#include <algorithm>

#include "base/TextFields.h"
#include "net/protocol/records/NetFields.h"

bool dbConfigServer::SetFromNetString(std::string_view str) {
    NetFieldReader parts(str, S);
    return parts.Text(GameName) && parts.Text(Version) && parts.Text(MinVersion) && parts.Int(IOSChecking) &&
           parts.Int(Status) && parts.Text(AndroidUrl) && parts.Text(IOSUrl) && parts.Text(ServerIPAddress) &&
           parts.Int(ServerPortStart) && parts.Int(ServerPortRange) && parts.Text(IOSVersion);
}

std::string dbConfigServer::ToNetString() const {
    NetFieldWriter line(S);
    line.Text(GameName)
        .Text(Version)
        .Text(MinVersion)
        .Int(IOSChecking)
        .Int(Status)
        .Text(AndroidUrl)
        .Text(IOSUrl);
    line.Text(ServerIPAddress).Int(ServerPortStart).Int(ServerPortRange).Text(IOSVersion);
    return line.str();
}

dbConfigServer dbConfigServer::Parse(std::optional<std::string_view> str) {
    dbConfigServer record;
    // A short line is accepted, so a record without its last part still has IOSVersion "0.00".
    if (str) record.SetFromNetString(*str);
    return record;
}

int dbConfigServer::VersionComparison(std::string_view v, std::string_view u) {
    auto left = textfields::Split(v, '.');
    auto right = textfields::Split(u, '.');
    // The first differing piece decides. Pieces are compared as numbers, so "1.10" against "1.9"
    // gives 10 > 9 and 1, where comparing text would say the opposite. A piece that is no whole
    // number counts as 0.
    for (std::size_t i = 0; i < std::min(left.size(), right.size()); ++i) {
        auto a = textfields::ReadIntOr(left[i], 0);
        auto b = textfields::ReadIntOr(right[i], 0);
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}
