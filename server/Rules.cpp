/*
 * Turns the JSON rules file into a Rules value and answers lookups on it. Loading reads the file
 * and hands its text to the parser, which goes through the sections in turn and throws
 * std::runtime_error naming the place of the first thing it can't accept, so a caller gets
 * complete rules or none. The lookups search short lists by id and return null for an unknown one.
 * A separate check compares a story's branches with the game's own settings.
 */
#include "server/Rules.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "base/TextFields.h"
#include "server/RulesJson.h"

namespace server {

namespace {

using nlohmann::json;
using rulesjson::count;
using rulesjson::number;
using rulesjson::section;

// Builds one story from its node; `where` is its place in the file and starts each error text.
// Branches are read before side stories because each side story must name a branch already in the
// list.
StoryRule parseStory(const json& node, const std::string& where) {
    if (!node.is_object()) throw std::runtime_error(where + " must be an object");
    StoryRule story;
    story.id = number(node, "id", 1, where);
    if (!node.contains("branches") || !node.at("branches").is_array())
        throw std::runtime_error(where + ".branches must be a list");
    std::set<int> seen;
    for (std::size_t i = 0; i < node.at("branches").size(); ++i) {
        const json& b = node.at("branches").at(i);
        const std::string at = where + ".branches[" + std::to_string(i) + "]";
        // The id is asked for outright, since the read below would turn a missing one into branch
        // 0.
        if (!b.is_object() || !b.contains("id")) throw std::runtime_error(at + " needs an id");
        BranchRule branch;
        branch.id = count(b, "id", 0, at);
        branch.unlockKeys = count(b, "unlock_keys", 0, at);
        branch.replayKeys = count(b, "replay_keys", 0, at);
        if (b.contains("forks")) {
            if (!b.at("forks").is_array()) throw std::runtime_error(at + ".forks must be a list");
            for (const json& fork : b.at("forks")) {
                if (!fork.is_number_integer() || fork.get<int>() < 0)
                    throw std::runtime_error(at + ".forks must hold whole numbers");
                // The tens digit gives a fork's place and the last digit its state: the first fork
                // must lie in 10 to 19, the second in 20 to 29. The fork update relies on this
                // when it takes a value modulo 10.
                const int tens = (static_cast<int>(branch.forks.size()) + 1) * 10;
                if (fork.get<int>() < tens || fork.get<int>() > tens + 9)
                    throw std::runtime_error(at + ".forks: fork " + std::to_string(branch.forks.size()) +
                                             " must count from " + std::to_string(tens) + " to " +
                                             std::to_string(tens + 9));
                branch.forks.push_back(fork.get<int>());
            }
        }
        // insert reports false for an id already seen. A repeat has to be refused because lookups
        // return the first match and would hide the second.
        if (!seen.insert(branch.id).second)
            throw std::runtime_error(at + " repeats branch " + std::to_string(branch.id));
        story.branches.push_back(std::move(branch));
    }
    if (story.branches.empty()) throw std::runtime_error(where + ".branches must name at least one branch");
    const json& sides = rulesjson::list(node, "side_stories", where);
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const std::string at = where + ".side_stories[" + std::to_string(i) + "]";
        if (!sides.at(i).is_object()) throw std::runtime_error(at + " must be an object");
        // The values follow the field order of SideStoryRule: id, branch, fragments.
        SideStoryRule side{number(sides.at(i), "id", 0, at), count(sides.at(i), "branch", 0, at),
                           count(sides.at(i), "fragments", 0, at)};
        // A missing id was read as 0, so this test catches it along with zero and negative ids.
        if (side.id < 1) throw std::runtime_error(at + ".id must be 1 or more");
        // Looks among the side stories added so far, which is enough to find a repeat without a
        // set.
        if (story.sideStory(side.id))
            throw std::runtime_error(at + " repeats side story " + std::to_string(side.id));
        if (!story.branch(side.branch))
            throw std::runtime_error(at + ".branch " + std::to_string(side.branch) +
                                     " is no branch of the story");
        story.sideStories.push_back(side);
    }
    return story;
}

}  // namespace

// The pointer leads into the `branches` list and holds only while that list is left unchanged.
const BranchRule* StoryRule::branch(int branchId) const {
    for (const auto& b : branches)
        if (b.id == branchId) return &b;
    return nullptr;
}

// The highest id, whatever the order in the file; 0 when there are no branches.
int StoryRule::lastBranch() const {
    int last = 0;
    for (const auto& b : branches) last = std::max(last, b.id);
    return last;
}

const SideStoryRule* StoryRule::sideStory(int sideStoryId) const {
    for (const auto& s : sideStories)
        if (s.id == sideStoryId) return &s;
    return nullptr;
}

// Null for an unknown id is an ordinary result, and request handlers turn it into a refusal. The
// pointer stays valid as long as `stories` isn't changed.
const StoryRule* Rules::story(int storyId) const {
    for (const auto& s : stories)
        if (s.id == storyId) return &s;
    return nullptr;
}

// Makes sure the rules cover each branch the game's settings name. With rules for branch 11 only,
// the line "11_a#12_b#12_c" ends in an error that names branch 12 once.
void Rules::requireBranches(int storyId, std::string_view branchSettings) const {
    // A UTF-8 byte order mark would otherwise stick to the first record and keep its number from
    // being read.
    if (branchSettings.starts_with("\xEF\xBB\xBF")) branchSettings.remove_prefix(3);
    // Only the first line is used. Without a line break the search gives npos, and min turns that
    // into the full length.
    branchSettings =
        branchSettings.substr(0, std::min(branchSettings.find_first_of("\r\n"), branchSettings.size()));
    const StoryRule* rule = story(storyId);
    std::string missing;
    std::set<int> named;
    for (const std::string_view record : textfields::Split(branchSettings, '#')) {
        // The branch number stands before the first "_"; a record without one is taken whole.
        const auto branch = textfields::ReadDecimal(record.substr(0, record.find('_')));
        // The order of the tests matters: the id goes into `named` before the rules are asked, so
        // a missing branch is listed once however often it appears. Records without a readable
        // number are skipped. For a story the rules don't know, each branch counts as missing.
        if (!branch || !named.insert(*branch).second || (rule && rule->branch(*branch))) continue;
        missing += (missing.empty() ? "" : ", ") + std::to_string(*branch);
    }
    // Thrown after the loop, so one error lists all the gaps together.
    if (!missing.empty())
        throw std::runtime_error("rules: story " + std::to_string(storyId) + " leaves out branch " + missing +
                                 " of the game's branch settings");
}

Rules Rules::parse(std::string_view text) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& error) {
        // Rethrown as a runtime_error because the library's parse_error isn't one, and load() adds
        // the file's path only to that type.
        throw std::runtime_error(std::string("rules: not JSON: ") + error.what());
    }
    if (!root.is_object()) throw std::runtime_error("rules: the file must hold one object");

    Rules rules;
    const json& account = section(root, "new_account");
    rules.newAccount.diamonds = count(account, "diamonds", 0, "new_account");
    rules.newAccount.keys = count(account, "keys", 0, "new_account");
    rules.newAccount.skipTickets = count(account, "skip_tickets", 0, "new_account");
    // Defaults to 1, unlike the other account fields, and the next line holds it to 0 or 1.
    rules.newAccount.freeKey = count(account, "free_key", 1, "new_account");
    if (rules.newAccount.freeKey > 1) throw std::runtime_error("new_account.free_key must be 0 or 1");
    rules.newAccount.currentBranch = count(account, "current_branch", 0, "new_account");
    rules.newAccount.unlockBranch = count(account, "unlock_branch", 0, "new_account");

    const json& config = section(root, "config_record");
    // An absent field keeps the record's own default.
    auto& c = rules.configRecord;
    c.default_key = number(config, "default_key", c.default_key, "config_record");
    c.default_diamond = number(config, "default_diamond", c.default_diamond, "config_record");
    c.unlockstory = number(config, "unlockstory", c.unlockstory, "config_record");
    c.freekey_claimamount = number(config, "freekey_claimamount", c.freekey_claimamount, "config_record");
    c.freekey_cooldown = number(config, "freekey_cooldown", c.freekey_cooldown, "config_record");

    if (root.contains("stories")) {
        if (!root.at("stories").is_array()) throw std::runtime_error("rules: stories must be a list");
        std::set<int> seen;
        for (std::size_t i = 0; i < root.at("stories").size(); ++i) {
            StoryRule story = parseStory(root.at("stories").at(i), "stories[" + std::to_string(i) + "]");
            // Story ids must differ, as a lookup by id stops at the first match.
            if (!seen.insert(story.id).second)
                throw std::runtime_error("rules: story " + std::to_string(story.id) + " repeats");
            rules.stories.push_back(std::move(story));
        }
    }

    if (root.contains("notices")) {
        if (!root.at("notices").is_array()) throw std::runtime_error("rules: notices must be a list");
        for (std::size_t i = 0; i < root.at("notices").size(); ++i) {
            const json& n = root.at("notices").at(i);
            const std::string at = "notices[" + std::to_string(i) + "]";
            // The text is required, while a missing language falls back to 0.
            if (!n.is_object() || !n.contains("text") || !n.at("text").is_string())
                throw std::runtime_error(at + " needs a text");
            rules.notices.push_back({count(n, "lang", 0, at), n.at("text").get<std::string>()});
        }
    }
    // Without this section the economy keeps the defaults of its own type.
    if (root.contains("economy")) rules.economy = EconomyRules::parse(root.at("economy"));
    return rules;
}

Rules Rules::load(const std::filesystem::path& path) {
    // Binary mode hands the bytes to the parser unchanged on every platform.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("rules: cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return parse(text.str());
    } catch (const std::runtime_error& error) {
        // Puts the path in front of the parser's message, which knows only the place inside the
        // file.
        throw std::runtime_error(path.string() + ": " + error.what());
    }
}

}  // namespace server
