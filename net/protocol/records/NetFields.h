#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads a record's parts in order. Each read takes the next part and fails once the parts have run
// out, so a chain of reads joined by && fills the fields up to the last part present and stops there.
class NetFieldReader {
public:
    NetFieldReader(std::string_view line, char separator);

    // The next part, or nothing when the line has no more.
    std::optional<std::string_view> Next();

    // Lenient: a part that is not a whole number reads as 0.
    bool Int(std::int32_t& field);
    bool Text(std::string& field);
    bool Text(std::optional<std::string>& field);

private:
    std::vector<std::string_view> parts_;
    std::size_t next_ = 0;
};

// Writes a record's fields in order, joined by its separator, with nothing before or after.
class NetFieldWriter {
public:
    explicit NetFieldWriter(char separator) : separator_(separator) {}

    NetFieldWriter& Int(std::int32_t value);
    NetFieldWriter& Text(std::string_view value);
    // None writes an empty part.
    NetFieldWriter& OptionalText(const std::optional<std::string>& value);

    const std::string& str() const { return line_; }

private:
    void startPart();

    char separator_;
    std::string line_;
    bool first_ = true;
};
