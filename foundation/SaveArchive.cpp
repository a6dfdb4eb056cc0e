/*
 * Supplies the untemplated half of the CBOR code: the writer's heads and floats, and a depth test
 * run before a file is decoded. The templates in the header drive the writer, whose bytes pile up
 * until Take hands them over. NestsWithin streams a file through a handler that keeps little more
 * than a depth counter, so no tree is built while the depth is measured.
 */
#include "foundation/SaveArchive.h"

#include <bit>
#include <cmath>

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
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    // Returning false makes the parser stop at once. With a limit of 2, a third container opened
    // inside two others raises depth_ to 3 and ends the walk; siblings do not add up, since
    // close() takes one off.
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

// Highest byte first, as CBOR orders them: 0x1234 at width 2 is shifted by 8, then 0, giving 12
// 34.
void Append(std::vector<std::uint8_t>& bytes, std::uint64_t value, int width) {
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

// The major type fills the top three bits. The low five hold a count up to 23, or 24 to 27 to
// announce 1, 2, 4 or 8 count bytes. A map (5) of 300 entries becomes B9 01 2C.
void CborWriter::Head(std::uint8_t major, std::uint64_t count) {
    const auto type = static_cast<std::uint8_t>(major << 5);
    if (count <= 23) {
        bytes_.push_back(static_cast<std::uint8_t>(type | count));
    } else if (count <= 0xFF) {
        bytes_.push_back(type | 24);
        Append(bytes_, count, 1);
    } else if (count <= 0xFFFF) {
        bytes_.push_back(type | 25);
        Append(bytes_, count, 2);
    } else if (count <= 0xFFFFFFFF) {
        bytes_.push_back(type | 26);
        Append(bytes_, count, 4);
    } else {
        bytes_.push_back(type | 27);
        Append(bytes_, count, 8);
    }
}

void CborWriter::Number(float value) {
    // Not-a-number and the infinities in half precision, as the JSON library writes them.
    if (std::isnan(value)) {
        bytes_.insert(bytes_.end(), {0xF9, 0x7E, 0x00});
    } else if (std::isinf(value)) {
        bytes_.insert(bytes_.end(), {0xF9, static_cast<std::uint8_t>(value > 0 ? 0x7C : 0xFC), 0x00});
    } else {
        bytes_.push_back(0xFA);
        Append(bytes_, std::bit_cast<std::uint32_t>(value), 4);
    }
}

bool NestsWithin(std::span<const std::uint8_t> bytes, std::size_t limit) {
    NestingCheck check(limit);
    // The parser's own result is dropped because it is false for malformed bytes too; tooDeep()
    // alone marks the depth stop.
    Json::sax_parse(bytes.begin(), bytes.end(), &check, Json::input_format_t::cbor);
    return !check.tooDeep();
}

}  // namespace save_archive
