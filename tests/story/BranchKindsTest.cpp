// The branching kinds on the demo's chapter 1: each case sets one fact of the play state, runs a kind
// whose lists are single unused ids, and checks which list the interpreter started.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/AltDebug.h"
#include "gameplay/GamePlay_Manager.h"
#include "story/StoryTriggerType.h"
#include "tests/story/SceneChangeFixture.h"

namespace scenechange_test {
namespace {

using Kind = StoryTriggerType;

class BranchKinds : public SceneChangeFixture {
public:
    BranchKinds() {
        AltDebug::Debug::Enable = true;
        gameplay = engine::GameObject::Create("Host")->AddComponent<GamePlay_Manager>();
        // The real host serves the kinds (bag, answers), on the fixture's chapter.
        gameplay->current_chapter_ = chapter;
        StoryHost::Set(gameplay);
        engine::Log::clear();
    }
    ~BranchKinds() override { AltDebug::Debug::Enable = false; }

    bool run(Kind kind, std::string_view content) {
        return story->HandlerSwitcher(static_cast<std::int32_t>(kind), content, -1);
    }
    // The ids the interpreter started, in order.
    static std::vector<std::string> Started() {
        constexpr std::string_view kMark = "TRIGGER ID IS : ";
        std::vector<std::string> ids;
        for (const auto& line : engine::Log::lines())
            if (line.text.rfind(kMark, 0) == 0) ids.push_back(line.text.substr(kMark.size()));
        return ids;
    }
    // An object set with `id` and `state` added to the end of view `viewIndex`.
    void AddObjectSet(int viewIndex, const std::string& id, int state) {
        auto* object = engine::GameObject::Create(id + " copy", view(viewIndex)->gameObject())
                           ->AddComponent<GamePlayScene_ObjectSet>();
        object->sceneItemID = id;
        object->stateIndex = state;
        view(viewIndex)->sceneObjects.push_back(object);
    }

    GamePlay_Manager* gameplay = nullptr;
};

struct BranchCase {
    const char* name;
    std::function<void(BranchKinds&)> before;
    Kind kind;
    std::string content;
    std::vector<std::string> started;
    const char* logLine = nullptr;  // a line the kind writes, when it says why
    bool completes = true;          // false: the content is malformed and ends its list
};

void PrintTo(const BranchCase& c, std::ostream* os) { *os << c.name; }

class BranchTable : public BranchKinds, public ::testing::WithParamInterface<BranchCase> {};

TEST_P(BranchTable, RunsTheListTheFactChooses) {
    const BranchCase& c = GetParam();
    if (c.before) c.before(*this);
    EXPECT_EQ(run(c.kind, c.content), c.completes);
    EXPECT_EQ(Started(), c.started);
    if (c.logLine) {
        EXPECT_TRUE(logged(c.logLine)) << c.logLine;
    }
}

void Nothing(BranchKinds&) {}
void Answers(BranchKinds& f, std::vector<int> answers) {
    f.gameplay->choicesSelection[12] = std::move(answers);
}

// clang-format off
const std::vector<BranchCase> kCases = {
    // 21: the answer last chosen to the question part picks its field.
    {"SelectionLastAnswerWins", [](auto& f) { Answers(f, {2, 1}); }, Kind::CheckSelectionPass, "12%901%902",
     {"901"}},
    {"SelectionSecondAnswer", [](auto& f) { Answers(f, {2}); }, Kind::CheckSelectionPass, "12%901%902#903",
     {"902"}},
    {"SelectionAnswerWithoutList", [](auto& f) { Answers(f, {3}); }, Kind::CheckSelectionPass, "12%901%902",
     {}, "Missing follow up action for this chosen answer!!"},
    {"SelectionUnknownQuestion", Nothing, Kind::CheckSelectionPass, "12%901%902", {},
     "No such question ID exists in this chapter!"},
    {"SelectionChosenListMinusOne", [](auto& f) { Answers(f, {1}); }, Kind::CheckSelectionPass, "12%-1%902",
     {}},
    {"SelectionEmpty", Nothing, Kind::CheckSelectionPass, "", {}},
    {"SelectionBadQuestion", Nothing, Kind::CheckSelectionPass, "x%901", {}, nullptr, false},
    // 23 and 33: the first object set of the id in view order; the id's own view field is not used.
    {"StateEqual", [](BranchKinds& f) { f.object<GamePlayScene_ObjectSet>(1, "1_2_03")->stateIndex = 1; },
     Kind::StateToTrigger, "1_2_03:1:901:902", {"901"}, "state item id :"},
    {"StateOther", Nothing, Kind::StateToTrigger, "1_2_03:1:901:902", {"902"}},
    {"StateFirstViewWins", [](auto& f) { f.AddObjectSet(0, "1_2_03", 1); }, Kind::StateToTrigger,
     "1_2_03:1:901:902", {"901"}},
    {"StateNoSuchObject", Nothing, Kind::StateToTrigger, "1_9_09:0:901:902", {}},
    {"StateOfAnObjectWithoutStates", Nothing, Kind::StateToTrigger, "1_1_01:0:901:902", {},
     "object '1_1_01' has no states; taken as not found"},
    {"StateMissingField", Nothing, Kind::StateToTrigger, "1_2_03:1:901", {}, nullptr, false},
    {"LargerWhenAbove", [](BranchKinds& f) { f.object<GamePlayScene_ObjectSet>(1, "1_2_03")->stateIndex = 1; },
     Kind::StateLargerToTrigger, "1_2_03:0:901:902", {"901"}, "FOUND SCENE ITEM WITH STATE 1"},
    {"LargerWhenEqualRunsOther", Nothing, Kind::StateLargerToTrigger, "1_2_03:0:901:902", {"902"},
     "START COMPARING STATE LARGER 1_2_03:0:901:902"},
    {"LargerOfAnObjectWithoutStates", Nothing, Kind::StateLargerToTrigger, "1_1_01:-1:901:902", {}},
    // 35: this run's favourability against the minimum.
    {"FavourabilityAtMinimum", [](auto&) { Common_Valuable::CurrentChapFav()["3"] = 40; },
     Kind::CheckMinimalFavorability, "3:40:901:902", {"901"}, "FAV ID OF 3 is 40"},
    {"FavourabilityBelow", [](auto&) { Common_Valuable::CurrentChapFav()["3"] = 39; },
     Kind::CheckMinimalFavorability, "3:40:901:902", {"902"}, "SHOW : 902"},
    {"FavourabilityWithoutEntry", Nothing, Kind::CheckMinimalFavorability, "3:-5:901:902", {"902"},
     "There is no fav record for this character."},
    // 49: the server's player-state flag.
    {"ServerFlagClear", [](auto&) { Common_Valuable::s_ihr("0"); }, Kind::StandardTrigger, "901:902", {"901"}},
    {"ServerFlagSet", [](auto&) { Common_Valuable::s_ihr("1"); }, Kind::StandardTrigger, "901:902", {"902"}},
    // 50: the bag.
    {"BagHasItem", [](auto& f) { f.gameplay->Add_Item_To_Player_Bag_Record(1001); }, Kind::CheckBagItemExist,
     "1001;901#903;902", {"901"}, "CHECK ITEM EXIST 1001;901#903;902"},
    {"BagLacksItem", Nothing, Kind::CheckBagItemExist, "1001;901;902", {"902"}},
    // 58: the clue record, tested clue by clue.
    {"AllCluesFound", [](auto&) { Common_Valuable::CurrentGameClueRecord() = {101, 102}; },
     Kind::CheckClueCollectFinished, "102;101%901%902", {"901"}, "IDSET : 101"},
    {"ClueMissing", [](auto&) { Common_Valuable::CurrentGameClueRecord() = {101}; },
     Kind::CheckClueCollectFinished, "101;102%901%902", {"902"}, "IDSET : 102"},
    {"EmptyClueFieldEndsTheList", Nothing, Kind::CheckClueCollectFinished, "%901%902", {}, nullptr, false},
    // 60: the story wallet against the minimum.
    {"WalletExactlyAtMinimum", [](auto&) { Common_Valuable::CurrentWalletCash() = 500; },
     Kind::CheckWalletCashAmount, "500%901%902", {"901"}},
    {"WalletLess", [](auto&) { Common_Valuable::CurrentWalletCash() = 499; }, Kind::CheckWalletCashAmount,
     "500%901%902", {"902"}},
    // 64: the current fork.
    {"ForkSame", [](auto&) { Common_Valuable::forkIndex = 2; }, Kind::CheckCurrentForkIndex, "2;901;902",
     {"901"}},
    {"ForkOther", [](auto&) { Common_Valuable::forkIndex = 1; }, Kind::CheckCurrentForkIndex, "2;901;902",
     {"902"}},
    {"ForkBadNumber", Nothing, Kind::CheckCurrentForkIndex, "two;901;902", {}, nullptr, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Kinds, BranchTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenechange_test
