/*
 * Syncs the rules file's notices into the notices table and reads one language's notices back as a
 * single reply string. The from_rules flag separates the rows the sync may replace from the rest,
 * and row ids set the order of the reply.
 */
#include "server/Notices.h"

#include <algorithm>
#include <vector>

#include "server/RecordTexts.h"

namespace server {

void seedNotices(Connection& db, const Rules& rules) {
    Transaction transaction(db, Transaction::Kind::Write);
    std::vector<NoticeRule> stored;
    {
        auto query = db.prepare("SELECT lang, text FROM notices WHERE from_rules = 1 ORDER BY id");
        while (query.step()) stored.push_back({static_cast<int>(query.integer(0)), query.text(1)});
    }
    // Unchanged notices keep their place among the operator's.
    const auto same = [](const NoticeRule& a, const NoticeRule& b) {
        // Compared by position, so swapping two notices counts as a change.
        return a.lang == b.lang && a.text == b.text;
    };
    if (std::equal(stored.begin(), stored.end(), rules.notices.begin(), rules.notices.end(), same)) return;
    // Rewritten rows get new, higher ids, so after a change they follow the operator's existing
    // notices.
    db.exec("DELETE FROM notices WHERE from_rules = 1");
    for (const auto& notice : rules.notices)
        db.prepare("INSERT INTO notices (lang, text, from_rules) VALUES (?, ?, 1)")
            .bind(1, notice.lang)
            .bind(2, notice.text)
            .run();
    transaction.commit();
}

std::string noticesText(Connection& db, int lang) {
    auto query = db.prepare("SELECT text FROM notices WHERE lang = ? ORDER BY id");
    query.bind(1, lang);
    std::string out;
    // A flag rather than a test for empty output, so separators follow the row count.
    bool first = true;
    while (query.step()) {
        if (!first) out += ';';
        out += hexUtf8(query.text(0));
        first = false;
    }
    return out;
}

}  // namespace server
