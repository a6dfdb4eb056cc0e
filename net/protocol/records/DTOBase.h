#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/protocol/records/IDTO.h"

// Base of every net-string record. Each record brings its own static Parse, which hides this one.
class DTOBase : public IDTO {
public:
    // The net string.
    virtual std::string ToString() const { return ToNetString(); }

    bool SetFromNetString(std::string_view str) override {
        std::vector<std::string_view> split;
        int i = 0;
        return SetFromNetString(str, split, i);
    }
    // Reads from a list of parts already split, starting at part `i`; the base reads nothing.
    virtual bool SetFromNetString(std::string_view /*str*/, std::vector<std::string_view>& /*split*/,
                                  int& /*i*/) {
        return true;
    }

    std::string ToNetString() const override = 0;

    // The base has no record to give.
    static std::unique_ptr<DTOBase> Parse(std::optional<std::string_view> /*str*/) { return nullptr; }

protected:
    DTOBase() = default;
};
