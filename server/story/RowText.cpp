/*
 * Builds one delimited text from a query's remaining rows, stepping the statement to its end.
 */
#include "server/story/RowText.h"

namespace server {

std::string joinRows(Statement& query, char separator, std::string none) {
    std::string out;
    // Tracked apart from the text, since a first row may be empty and still needs a separator
    // after it.
    bool any = false;
    while (query.step()) {
        if (any) out += separator;
        out += query.text(0);
        any = true;
    }
    return any ? out : none;
}

}  // namespace server
