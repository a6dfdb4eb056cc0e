#include "foundation/SaveArchive.h"

namespace save_archive {

namespace {

// Counts open maps and arrays and stops the read at the first one past the limit.
class NestingCheck final : public nlohmann::json_sax<Json> {
public:
    explicit NestingCheck(std::size_t limit) : limit_(limit) {}
    bool tooDeep() const { return tooDeep_; }

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return open(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool open() {
        if (++depth_ <= limit_) return true;
        tooDeep_ = true;
        return false;
    }
    bool close() {
        --depth_;
        return true;
    }

    std::size_t limit_;
    std::size_t depth_ = 0;
    bool tooDeep_ = false;
};

}  // namespace

bool NestsWithin(std::span<const std::uint8_t> bytes, std::size_t limit) {
    NestingCheck check(limit);
    Json::sax_parse(bytes.begin(), bytes.end(), &check, Json::input_format_t::cbor);
    return !check.tooDeep();
}

}  // namespace save_archive
