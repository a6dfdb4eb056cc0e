#include "net/transport/HttpGet.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <memory>

#include "foundation/devtools/LanguageTranslate.h"

namespace {

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline) {
    // Rounded up, so that 0.4 ms left counts as 1: zero is kept for a deadline that has really
    // passed.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

std::string lower(std::string_view text) {
    std::string out(text);
    // The parameter is unsigned char because tolower on a negative char is undefined behaviour.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// A header's value from the header block (names in any case); none when absent.
std::optional<std::string> header(std::string_view headers, std::string_view name) {
    // The colon is part of the match, so a longer header name that merely begins with this one is
    // not taken for it.
    const std::string wanted = lower(name) + ":";
    std::size_t at = 0;
    while (at < headers.size()) {
        std::size_t end = headers.find("\r\n", at);
        if (end == std::string_view::npos) end = headers.size();
        const std::string_view line = headers.substr(at, end - at);
        if (lower(line.substr(0, wanted.size())) == wanted) {
            std::string_view value = line.substr(wanted.size());
            while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
            while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
            return std::string(value);
        }
        // After a last line without CRLF this lands past the end, which stops the loop.
        at = end + 2;
    }
    return std::nullopt;
}

// The body of a chunked answer; none when the framing is broken or incomplete.
std::optional<std::string> unchunk(std::string_view data) {
    // Each turn takes a hexadecimal size line, then that many bytes and their CRLF. For
    // "4\r\nWiki\r\n0\r\n\r\n" the first turn appends "Wiki" and drops nine bytes, and the size 0
    // of the second returns the text. What follows the zero chunk is ignored.
    std::string out;
    while (true) {
        const std::size_t lineEnd = data.find("\r\n");
        if (lineEnd == std::string_view::npos) return std::nullopt;
        std::string_view sizeText = data.substr(0, lineEnd);
        // Cuts off a chunk extension; without a ';' find gives npos and the whole line stays.
        sizeText = sizeText.substr(0, sizeText.find(';'));
        std::size_t size = 0;
        const auto [ptr, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16);
        // from_chars stops at the first character that is no hex digit, so the end pointer is
        // compared as well: "1g" would otherwise pass as 1.
        if (ec != std::errc() || ptr != sizeText.data() + sizeText.size() || sizeText.empty())
            return std::nullopt;
        data.remove_prefix(lineEnd + 2);
        if (size == 0) return out;
        if (data.size() < size + 2) return std::nullopt;
        out.append(data.substr(0, size));
        data.remove_prefix(size + 2);
    }
}

// The developers' translator fetches through this client.
class HttpTextFetch final : public TextFetch {
public:
    explicit HttpTextFetch(std::string_view url) { get_.Start(url); }
    bool Finished() const override { return get_.Finished(); }
    const std::string& Error() const override { return get_.Error(); }
    const std::string& Body() const override { return get_.Body(); }

private:
    HttpGet get_;
};

// The lambda runs for its side effect; the bool only gives it something to initialise.
[[maybe_unused]] const bool installedForTranslator = [] {
    LanguageTranslate::UseFetcher([](std::string_view url) -> std::unique_ptr<TextFetch> {
        return std::make_unique<HttpTextFetch>(url);
    });
    return true;
}();

}  // namespace

std::optional<HttpGet::Address> HttpGet::ParseAddress(std::string_view url) {
    constexpr std::string_view kScheme = "http://";
    if (lower(url.substr(0, kScheme.size())) != kScheme) return std::nullopt;
    url.remove_prefix(kScheme.size());
    const std::size_t pathAt = std::min(url.find('/'), url.find('?'));
    std::string_view authority = url.substr(0, pathAt);
    Address out;
    out.target = pathAt == std::string_view::npos ? "/" : std::string(url.substr(pathAt));
    if (out.target.front() == '?') out.target.insert(out.target.begin(), '/');
    if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        const std::string_view portText = authority.substr(colon + 1);
        // A colon with nothing after it is refused too, since from_chars reports an error on empty
        // text. Without a colon the port keeps its default of 80.
        const auto [ptr, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), out.port);
        if (ec != std::errc() || ptr != portText.data() + portText.size() || out.port <= 0 ||
            out.port > 65535)
            return std::nullopt;
        authority = authority.substr(0, colon);
    }
    if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
    // Nothing that could end the request line or add a header travels in it.
    for (const char c : out.target)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return std::nullopt;
    out.host = std::string(authority);
    return out;
}

HttpGet::~HttpGet() {
    // The worker uses this object's members, so it must have ended before they are destroyed.
    // Waking comes first to cut a socket wait short for the join. After a refused address there is
    // no thread to join.
    wake_.wake();
    if (worker_.joinable()) worker_.join();
}

void HttpGet::Start(std::string_view url, Limits limits) {
    if (started_) return;  // one request per object; the first one's outcome stands
    started_ = true;
    auto address = ParseAddress(url);
    if (!address) {
        // This finishes on the caller's own thread, so Finished is already true when Start
        // returns.
        finish("not a plain http:// address: " + std::string(url));
        return;
    }
    worker_ = std::thread(&HttpGet::work, this, std::move(*address), limits);
}

void HttpGet::finish(std::string error, std::string body) {
    error_ = std::move(error);
    body_ = std::move(body);
    // Must stay the last write: it pairs with the acquire load in Finished, and that is what lets
    // the owner read error_ and body_ without a lock.
    done_.store(true, std::memory_order_release);
}

void HttpGet::work(Address address, Limits limits) {
    netio::Connection connection = netio::ConnectTo(address.host, address.port, limits.timeoutMs, wake_);
    if (connection.socket < 0) {
        finish("cannot connect: " + connection.error);
        return;
    }
    const std::string hostHeader =
        address.port == 80 ? address.host : address.host + ":" + std::to_string(address.port);
    // "Connection: close" makes the end of the stream the end of the answer, so the read loop
    // below need not understand lengths or chunks.
    const std::string request = "GET " + address.target + " HTTP/1.1\r\nHost: " + hostHeader +
                                "\r\nAccept: application/json\r\nConnection: close\r\n\r\n";
    if (std::string error = netio::WriteAll(connection.socket, request, limits.timeoutMs, wake_);
        !error.empty()) {
        netio::Close(connection.socket);
        finish("cannot send: " + error);
        return;
    }
    // The clock for the answer starts only now; connecting and sending were bounded by timeoutMs
    // on their own.
    const auto deadline = Clock::now() + std::chrono::milliseconds(limits.replyLimitMs);
    std::string received;
    std::string failure;
    while (failure.empty()) {
        const int left = remainingMs(deadline);
        if (left == 0) {
            failure = "no whole answer within " + std::to_string(limits.replyLimitMs) + " ms";
            break;
        }
        // With 2000 ms left and a timeoutMs of 5000 the wait is 2000. Its running out sets no
        // failure below, and the loop comes round to report the limit on the whole answer instead.
        netio::Read read = netio::ReadSome(connection.socket, 4096, std::min(limits.timeoutMs, left), wake_);
        // A close is the normal end here; whether the body is whole is judged later from its
        // framing.
        if (read.kind == netio::Read::Kind::Closed) break;
        if (read.kind == netio::Read::Kind::Woken)
            failure = "stopped";
        else if (read.kind == netio::Read::Kind::Failed)
            failure = read.error;
        else if (read.kind == netio::Read::Kind::TimedOut && left > limits.timeoutMs)
            failure = "no data for " + std::to_string(limits.timeoutMs) + " ms";
        else if (read.kind == netio::Read::Kind::Data) {
            received += read.bytes;
            if (received.size() > limits.replyCapBytes)
                failure = "answer longer than " + std::to_string(limits.replyCapBytes) + " bytes";
        }
    }
    netio::Close(connection.socket);
    if (!failure.empty()) {
        finish(failure);
        return;
    }

    const std::size_t headEnd = received.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        finish("the answer has no header block");
        return;
    }
    const std::string_view head = std::string_view(received).substr(0, headEnd);
    std::string_view body = std::string_view(received).substr(headEnd + 4);
    const std::string_view statusLine = head.substr(0, head.find("\r\n"));
    // "HTTP/1.1 200" has 12 characters with the status at positions 9 to 11, so this check also
    // keeps the substr calls below in range.
    if (!statusLine.starts_with("HTTP/1.") || statusLine.size() < 12) {
        finish("not an HTTP answer");
        return;
    }
    // Anything but 200 is an error, redirects included: no second address is followed.
    if (statusLine.substr(9, 3) != "200") {
        finish("the service answered " + std::string(statusLine.substr(9)));
        return;
    }
    // Skips the status line and its CRLF. When the head is the status line alone, the sum would
    // pass its end and substr would throw, hence the min.
    const std::string_view headers = head.substr(std::min(head.size(), statusLine.size() + 2));
    // Looked at before Content-Length because in HTTP a Transfer-Encoding overrides it, and the
    // body still has the chunk size lines in it.
    if (auto coding = header(headers, "Transfer-Encoding"); coding && lower(*coding) == "chunked") {
        auto whole = unchunk(body);
        if (!whole) {
            finish("the chunked answer is cut short");
            return;
        }
        finish({}, std::move(*whole));
        return;
    }
    if (auto length = header(headers, "Content-Length")) {
        std::size_t size = 0;
        const auto [ptr, ec] = std::from_chars(length->data(), length->data() + length->size(), size);
        if (ec != std::errc() || ptr != length->data() + length->size() || body.size() < size) {
            finish("the answer is shorter than its Content-Length");
            return;
        }
        // Bytes beyond the stated length are dropped: with a length of 5 and 8 received, 5 remain.
        // With neither header the body is whatever came before the close.
        body = body.substr(0, size);
    }
    finish({}, std::string(body));
}
