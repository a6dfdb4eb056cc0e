/*
 * Reads the shared key table and verify word from JSON and accepts them only in the exact expected
 * shape. Load reads the file and passes its text to Parse, which builds the object and runs
 * Validate before returning it. Refused input comes back as an empty optional, with a message if
 * the caller asked for one.
 */
#include "net/protocol/ProtocolKeys.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "base/ResourceRoot.h"

namespace {

// Compares plain ASCII ranges, so the locale has no say; accepted codes lie between 48 and 122,
// which the scrambler's arithmetic builds on.
bool isKeyCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

std::string ProtocolKeys::Validate() const {
    if (keyRows.size() != static_cast<std::size_t>(kRowCount))
        return "keyRows must hold " + std::to_string(kRowCount) + " rows, found " +
               std::to_string(keyRows.size());
    for (std::size_t i = 0; i < keyRows.size(); ++i) {
        const auto& row = keyRows[i];
        bool ok = row.size() == static_cast<std::size_t>(kRowLength);
        for (char c : row) ok = ok && isKeyCharacter(c);
        // Row numbers in the message start at 1, so a bad keyRows[0] is reported as key row 1.
        if (!ok)
            return "key row " + std::to_string(i + 1) + " must be " + std::to_string(kRowLength) +
                   " digits and Latin letters";
    }
    bool wordOk = verifyWord.size() == static_cast<std::size_t>(kVerifyWordLength);
    for (char c : verifyWord) wordOk = wordOk && c >= 'a' && c <= 'z';
    if (!wordOk) return "verifyWord must be " + std::to_string(kVerifyWordLength) + " lower-case letters";
    return {};
}

std::optional<ProtocolKeys> ProtocolKeys::Parse(std::string_view json, std::string* error) {
    // The last argument turns parse exceptions off; text that does not parse gives a discarded
    // value, tested below.
    auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        setError(error, "not a JSON object");
        return std::nullopt;
    }
    ProtocolKeys keys;
    auto rows = doc.find("keyRows");
    auto word = doc.find("verifyWord");
    if (rows == doc.end() || !rows->is_array() || word == doc.end() || !word->is_string()) {
        setError(error, "needs an array \"keyRows\" and a text \"verifyWord\"");
        return std::nullopt;
    }
    for (const auto& row : *rows) {
        if (!row.is_string()) {
            setError(error, "every key row must be a text");
            return std::nullopt;
        }
        keys.keyRows.push_back(row.get<std::string>());
    }
    keys.verifyWord = word->get<std::string>();
    if (auto problem = keys.Validate(); !problem.empty()) {
        setError(error, std::move(problem));
        return std::nullopt;
    }
    return keys;
}

std::optional<ProtocolKeys> ProtocolKeys::Load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        setError(error, "cannot read " + file.string());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // A local message lets the file name be put in front, and works even when the caller passed no
    // error pointer.
    std::string problem;
    auto keys = Parse(text.str(), &problem);
    if (!keys) setError(error, file.string() + ": " + problem);
    return keys;
}

std::filesystem::path ProtocolKeys::DefaultPath() {
    return base::resourceRoot() / "settings" / "protocol_keys.json";
}
