// Every statement the server's code prepares, read from its sources, must find a player's rows
// through an index: a full scan of a per-player table holds the one writer for as long as the
// table is big.

#include "tests/support/Regex.h"  // first: before anything else brings in <regex>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "server/Database.h"
#include "server/Migrations.h"
#include "tests/support/TempFolder.h"

namespace servertest {
namespace {

// A piece of source text. Text holds a literal's contents without its quotes, Word an identifier
// or a number, and Mark a single character, so :: arrives as two marks.
struct Token {
    enum Kind { Text, Word, Mark } kind;
    std::string value;
    int line;
};

// Enough of C++ to find string literals (plain and raw), words and marks, comments left out.
std::vector<Token> tokens(const std::string& source) {
    std::vector<Token> out;
    int line = 1;
    std::size_t i = 0;
    // The branches below move i only through here, which keeps the line count right across
    // comments and literals that span lines. A target beyond the end stops at the end, as when a
    // // comment closes the file without a newline and find returns npos.
    auto advance = [&](std::size_t to) {
        for (; i < to && i < source.size(); ++i)
            if (source[i] == '\n') ++line;
    };
    while (i < source.size()) {
        const char c = source[i];
        if (c == '/' && source.compare(i, 2, "//") == 0) {
            advance(source.find('\n', i));
        } else if (c == '/' && source.compare(i, 2, "/*") == 0) {
            advance(source.find("*/", i) + 2);
        } else if (c == 'R' && source.compare(i, 2, "R\"") == 0) {
            // This branch must come before the one for words, or the R would be taken as an
            // identifier. In R"sql(SELECT 1)sql" the text between the quote and the parenthesis is
            // sql, so the literal ends at )sql" and its value is SELECT 1.
            const std::size_t open = source.find('(', i);
            const std::string close = ")" + source.substr(i + 2, open - i - 2) + "\"";
            const std::size_t end = source.find(close, open);
            out.push_back({Token::Text, source.substr(open + 1, end - open - 1), line});
            advance(end + close.size());
        } else if (c == '"' || c == '\'') {
            std::string value;
            const int at = line;
            std::size_t j = i + 1;
            for (; j < source.size() && source[j] != c; ++j) {
                // An escaped quote must not end the literal: the backslash is dropped and the
                // character after it is kept.
                if (source[j] == '\\') ++j;
                value += source[j];
            }
            // Character literals are read past but not kept, so a parenthesis or quote inside one
            // cannot upset the matching done later.
            if (c == '"') out.push_back({Token::Text, value, at});
            advance(j + 1);
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t j = i;
            while (j < source.size() &&
                   (std::isalnum(static_cast<unsigned char>(source[j])) || source[j] == '_'))
                ++j;
            out.push_back({Token::Word, source.substr(i, j - i), line});
            advance(j);
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            advance(i + 1);
        } else {
            out.push_back({Token::Mark, std::string(1, c), line});
            advance(i + 1);
        }
    }
    return out;
}

// A call with a condition in it gives several of these, all with the same place.
struct Prepared {
    std::string where;  // file:line
    std::string sql;
};

// The statements handed to prepare() or exec(): adjacent literals join, either side of a
// condition's "?" ":" is a statement of its own, and a named text constant of the same file
// stands for its value.
std::vector<Prepared> statementsIn(const std::filesystem::path& file, std::vector<std::string>& unread) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const auto all = tokens(text.str());
    std::map<std::string, std::string> constants;
    // A pass of its own before the calls are looked at, so a constant is known wherever in the
    // file it stands. Adjacent literals join: kCols = "a, " "b" is stored as a, b.
    for (std::size_t i = 0; i + 2 < all.size(); ++i)
        if (all[i].kind == Token::Word && all[i + 1].value == "=" && all[i + 2].kind == Token::Text) {
            std::string value;
            for (std::size_t j = i + 2; j < all.size() && all[j].kind == Token::Text; ++j)
                value += all[j].value;
            constants[all[i].value] = value;
        }
    std::vector<Prepared> out;
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        // In db.prepare( the token before the name is a mark, while in a declaration such as
        // Statement prepare( it is a word, the return type.
        if (all[i].kind != Token::Word || (all[i].value != "prepare" && all[i].value != "exec") ||
            all[i + 1].value != "(" || (i > 0 && all[i - 1].kind == Token::Word))  // a declaration
            continue;
        const std::string where = file.filename().string() + ":" + std::to_string(all[i].line);
        std::vector<std::string> sides(1);
        bool literal = false;
        int depth = 0;
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            const Token& t = all[j];
            // Only marks count, so parentheses inside the SQL text leave the depth alone. It is 1
            // within the call's own parentheses, and the call ends when it returns to 0.
            if (t.value == "(" && t.kind == Token::Mark) ++depth;
            if (t.value == ")" && t.kind == Token::Mark && --depth == 0) break;
            // prepare(all ? "SELECT a" : "SELECT b") gives an empty side, SELECT a and SELECT b;
            // the empty one is dropped below. A ? for a bound value sits inside a literal and does
            // not split, nor does either half of a ::.
            if (depth == 1 && t.kind == Token::Mark && (t.value == "?" || t.value == ":") &&
                !(t.value == ":" && (all[j + 1].value == ":" || all[j - 1].value == ":")))
                sides.emplace_back();
            else if (t.kind == Token::Text) {
                sides.back() += t.value;
                literal = true;
            } else if (t.kind == Token::Word && constants.contains(t.value)) {
                sides.back() += constants[t.value];
            }
        }
        // With no literal in the call there is no text to check, so its place is handed back for
        // the tests to report.
        if (!literal) {
            unread.push_back(where);
            continue;
        }
        for (const auto& sql : sides)
            if (!sql.empty()) out.push_back({where, sql});
    }
    return out;
}

// The server's sources but the storage layer itself (transactions, the schema's steps) and the
// ledger check, which reads every account's rows on purpose.
std::vector<Prepared> serverStatements(std::vector<std::string>& unread) {
    const std::set<std::string> skipped{"Database.cpp", "Migrations.cpp", "LedgerCheck.cpp"};
    std::vector<Prepared> out;
    // The folder is listed without its subfolders, and in no fixed order, so nothing may depend on
    // the order of the statements.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(GAME_SOURCE_DIR) / "server")) {
        const auto name = entry.path().filename().string();
        if (entry.path().extension() != ".cpp" || skipped.contains(name)) continue;
        for (auto& s : statementsIn(entry.path(), unread)) out.push_back(std::move(s));
    }
    return out;
}

TEST(QueryPlanTest, NoStatementScansAPerPlayerTable) {
    const support::TempFolder folder("query-plan");
    const auto file = folder / "game.sqlite";
    {
        // The plans come from a database built by the server's own migrations, so they rest on the
        // indexes a real one has. The connection closes at the end of this block, before the
        // folder goes out of scope.
        server::Connection db(file.string());
        server::migrate(db);

        // Listed by hand, so that it is covered whatever its key column is called; the other
        // tables are found by their player_id column.
        std::set<std::string> perPlayer{"players"};
        std::set<std::string> tables;
        for (auto names = db.prepare("SELECT name FROM sqlite_schema WHERE type = 'table'"); names.step();)
            tables.insert(names.text(0));
        for (const auto& table : tables) {
            // One row comes back if the table has the column and none if it does not, so the
            // result of step() is the answer.
            auto columns = db.prepare("SELECT 1 FROM pragma_table_info(?) WHERE name = 'player_id'");
            if (columns.bind(1, table).step()) perPlayer.insert(table);
        }
        // If the search above found nothing, the checks below would all pass without testing a
        // thing; one table known to be per player guards against that.
        ASSERT_TRUE(perPlayer.contains("draw_packs"));

        std::vector<std::string> unread;
        const auto statements = serverStatements(unread);
        EXPECT_TRUE(unread.empty()) << "statements built at run time cannot be checked: "
                                    << ::testing::PrintToString(unread);
        EXPECT_GT(statements.size(), 50u) << "the sources were not read";

        for (const auto& [where, sql] : statements) {
            // INSERT belongs here because INSERT ... SELECT reads rows too.
            if (!sql.starts_with("SELECT") && !sql.starts_with("UPDATE") && !sql.starts_with("DELETE") &&
                !sql.starts_with("INSERT") && !sql.starts_with("WITH"))
                continue;
            std::vector<std::string> plan;
            // SQLite describes the plan without running the statement, so its parameters can stay
            // unbound and no rows are needed. Column 3 holds the readable detail.
            for (auto rows = db.prepare("EXPLAIN QUERY PLAN " + sql); rows.step();)
                plan.push_back(rows.text(3));
            for (const auto& detail : plan) {
                std::smatch found;
                // SEARCH draw_packs USING INDEX ... splits into the verb, the table and the rest.
                // Details of another form, such as a temporary b-tree for sorting, name no table
                // and are skipped.
                static const std::regex scan(R"(^(SCAN|SEARCH) (\w+)(.*))");
                if (!std::regex_search(detail, found, scan)) continue;
                std::string table = found[2];
                if (!tables.contains(table)) {  // an alias: the table named before it
                    std::smatch named;
                    if (std::regex_search(sql, named, std::regex(R"((\w+)\s+(?:AS\s+)?)" + table + R"(\b)")))
                        table = named[1];
                }
                if (!perPlayer.contains(table)) continue;
                // An automatic index is reported as a SEARCH, but SQLite first reads the whole
                // table to build it, for this one statement, so it counts as a scan.
                const bool full =
                    found[1] == "SCAN" || std::string(found[3]).find("AUTOMATIC") != std::string::npos;
                EXPECT_FALSE(full) << where << ": " << detail << "\n  " << sql;
            }
        }
    }
}

// A request handler states its rule; the statements it needs are the storage classes' operations.
TEST(QueryPlanTest, RequestHandlersLeaveTheirStatementsToTheStorageClasses) {
    std::vector<std::string> unread;
    // A place starts with the bare file name, without its folder, so the prefix picks out the
    // handlers' files.
    for (const auto& [where, sql] : serverStatements(unread))
        EXPECT_FALSE(where.starts_with("RequestHandler_")) << where << ": " << sql;
    // Calls without a literal appear in this list and not among the statements, so a handler that
    // builds its SQL at run time is caught here.
    for (const auto& where : unread) EXPECT_FALSE(where.starts_with("RequestHandler_")) << where;
}

}  // namespace
}  // namespace servertest
