/*
 * Turns a record's kind, its full text and the reason for refusing it into one warning, with an
 * empty result to pass on.
 */
#include "foundation/ServerRecord_Reading.h"

#include "engine/Log.h"

namespace server_record {

std::nullopt_t Malformed(std::string_view record, std::string_view text, std::string_view why) {
    engine::Log::warning("Malformed " + std::string(record) + " ignored (" + std::string(why) + "): \"" +
                         std::string(text) + "\"");
    return std::nullopt;
}

}  // namespace server_record
