#pragma once

#include <string>
#include <string_view>

// A record that reads and writes itself as one line of delimited text.
class IDTO {
public:
    virtual ~IDTO() = default;

    // Fills the record from a line. False when the line runs out of parts before the record's last
    // field; the fields before the missing part are filled by then.
    virtual bool SetFromNetString(std::string_view str) = 0;
    virtual std::string ToNetString() const = 0;

protected:
    IDTO() = default;
    IDTO(const IDTO&) = default;
    IDTO& operator=(const IDTO&) = default;
};
