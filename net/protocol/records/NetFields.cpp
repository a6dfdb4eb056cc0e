/*
 * Splits a line once into parts and hands them out in order, or joins values into such a line. The
 * parts are views into the caller's text, which must outlive the reader.
 */
#include "net/protocol/records/NetFields.h"

#include "base/TextFields.h"

NetFieldReader::NetFieldReader(std::string_view line, char separator)
    : parts_(textfields::Split(line, separator)) {}

std::optional<std::string_view> NetFieldReader::Next() {
    if (next_ >= parts_.size()) return std::nullopt;
    return parts_[next_++];
}

bool NetFieldReader::Int(std::int32_t& field) {
    auto part = Next();
    if (!part) return false;
    field = textfields::ReadIntOr(*part, 0);
    return true;
}

bool NetFieldReader::Text(std::string& field) {
    auto part = Next();
    if (!part) return false;
    field = std::string(*part);
    return true;
}

bool NetFieldReader::Text(std::optional<std::string>& field) {
    auto part = Next();
    if (!part) return false;
    field = std::string(*part);
    return true;
}

void NetFieldWriter::startPart() {
    // The flag marks the start, not an empty line_, so an empty first part still gets its
    // separator: "" then 5 with ';' gives ";5".
    if (!first_) line_ += separator_;
    first_ = false;
}

NetFieldWriter& NetFieldWriter::Int(std::int32_t value) {
    startPart();
    line_ += std::to_string(value);
    return *this;
}

NetFieldWriter& NetFieldWriter::Text(std::string_view value) {
    startPart();
    line_ += value;
    return *this;
}

NetFieldWriter& NetFieldWriter::OptionalText(const std::optional<std::string>& value) {
    return Text(value ? std::string_view(*value) : std::string_view{});
}
