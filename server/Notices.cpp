#include "server/Notices.h"

#include "server/RecordTexts.h"

namespace server {

void seedNotices(Connection& db, const Rules& rules) {
    Transaction transaction(db, Transaction::Kind::Write);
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
    bool first = true;
    while (query.step()) {
        if (!first) out += ';';
        out += hexUtf8(query.text(0));
        first = false;
    }
    return out;
}

}  // namespace server
