/*
 * Turns backlog entries, each a part and an id, into one rich-text string and shows it scrolled to
 * the bottom. SetChatLog_UI_Panel3 resolves the entries against the chosen chapter's chat table
 * and builds logtest; Show copies that string into the text and starts RefreshLayout. A changed
 * queue therefore has to be handed over before Show, or the previous string appears again. The
 * speaker list is not cleared between rebuilds, which keeps each speaker's colour stable.
 */
#include "story/ChatLog_UI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/ButtonBinding.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "story/Chat.h"
#include "story/StoryHost.h"

namespace {

constexpr std::int32_t kDialogue = 1;
constexpr std::int32_t kQuestion = 2;

void Skip(const ChatLogData& entry, std::string_view why) {
    engine::Log::warning("backlog: entry (" + std::to_string(entry.GetChatpart()) + ", " +
                         std::to_string(entry.GetChatid()) + ") " + std::string(why) + "; skipped");
}

}  // namespace

const std::array<std::string_view, ChatLog_UI::kColours> ChatLog_UI::colors_Begin{
    "<color=#FFFFFF>", "<color=#00FF00>", "<color=#0000FF>", "<color=#FFFF00>", "<color=#00FFFF>",
    "<color=#FF00FF>", "<color=#B0B0B0>", "<color=#00B000>", "<color=#0000B0>", "<color=#B0B000>",
    "<color=#00B0B0>", "<color=#B000B0>", "<color=#808080>", "<color=#008000>", "<color=#000080>",
    "<color=#808000>", "<color=#008080>", "<color=#800080>", "<color=#404040>", "<color=#004000>",
    "<color=#000040>", "<color=#404000>", "<color=#004040>", "<color=#400040>"};

void ChatLog_UI::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("BackButton", BackButton);
    r("UI_LogText", UI_LogText);
    r("fitter", fitter);
    r("UI_fitter", UI_fitter);
    r("Bar", Bar);
    r("scroll", scroll);
}

void ChatLog_UI::Init() { BindClick(BackButton, this, &ChatLog_UI::FinishButton_OnClick); }

void ChatLog_UI::Start() {
    // The parts only switch off once the whole tree is awake.
    if (!IsOpen()) Close();
}

// Unregisters only while Chat still points at this panel, so a panel registered later stays in
// place and Chat keeps no pointer to a destroyed one.
void ChatLog_UI::OnDestroy() {
    if (Chat* chat = Chat::Share(); chat && chat->chat_logUI == this) chat->SetBacklogPanel(nullptr);
}

// The index in order of first appearance picks the colour: the 25th speaker has index 24, and 24 %
// 24 = 0 gives the first colour again. insert returns an iterator to the new element, so the index
// holds even if the vector reallocates.
std::string_view ChatLog_UI::ColourOf(std::int32_t speaker) {
    auto found = std::find(character_namelist2.begin(), character_namelist2.end(), speaker);
    if (found == character_namelist2.end()) found = character_namelist2.insert(found, speaker);
    const auto position = static_cast<std::size_t>(found - character_namelist2.begin());
    return colors_Begin[position % kColours];
}

void ChatLog_UI::SetChatLog_UI_Panel3(const std::deque<ChatLogData>& q) {
    // Both texts are cleared before the early return, so an empty queue leaves an empty backlog.
    if (UI_LogText) UI_LogText->text.clear();
    logtest.clear();
    const std::int32_t chapter = Common_Valuable::choose_chapter_id;
    const ChatChapterTable& table = Common_Resources::Get_ChatData(chapter);
    if (q.empty()) return;
    const auto parts = table.find(chapter);
    const auto names = Common_Resources::GetCharacterNameXMLDoc();
    for (const ChatLogData& entry : q) {
        const ChatLineTable* lines = nullptr;
        if (parts != table.end())
            if (const auto part = parts->second.find(entry.GetChatpart()); part != parts->second.end())
                lines = &part->second;
        const auto first = lines ? lines->find(1) : ChatLineTable::const_iterator{};
        if (!lines || first == lines->end() || !first->second) {
            Skip(entry, "names a part the chat table of chapter " + std::to_string(chapter) + " lacks");
            continue;
        }
        if (first->second->chat_type == kDialogue) {
            const auto line = lines->find(entry.GetChatid());
            if (line == lines->end() || !line->second) {
                Skip(entry, "names a line its part lacks");
                continue;
            }
            const ChatData& shown = *line->second;
            logtest += ColourOf(shown.activeCharID);
            if (names)
                if (const auto who = names->find(shown.activeCharID);
                    who != names->end() && !who->second.GetName().empty())
                    logtest += who->second.GetName() + ":";
            // A line without text still adds its colour tags and line break.
            logtest += shown.chat_text.value_or("");
            logtest += colors_End;
            logtest += "\n";
        } else if (first->second->chat_type == kQuestion) {
            const auto* question = dynamic_cast<const ChatQuestionData*>(first->second.get());
            const std::int32_t id = entry.GetChatid();
            // Answer ids start at 2, so id 2 reads choose_text[0] and id 4 reads choose_text[2].
            // Id 1 would wrap to a huge index, which the id >= 2 test below keeps from being used.
            const auto answer = static_cast<std::size_t>(id - 2);
            // Tested first, so 9 always means time ran out and never choice index 7; it needs no
            // question data.
            if (id == kTimesUp) {
                logtest += "回答:時間完了\n";
            } else if (id == kQuestionShown && question) {
                logtest += "問題:" + question->Question.value_or("") + "\n";
            } else if (question && id >= 2 && answer < question->choose_text.size() &&
                       question->choose_text[answer]) {
                logtest += "回答:" + *question->choose_text[answer] + "\n";
            } else {
                Skip(entry, "names an answer its question lacks");
            }
        }
    }
}

void ChatLog_UI::Show() {
    if (UI_LogText) UI_LogText->text = logtest;
    StartCoroutine(RefreshLayout());
}

engine::Routine ChatLog_UI::RefreshLayout() {
    if (fitter) {
        fitter->verticalFit = engine::ContentSizeFitter::FitMode::Unconstrained;
        fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
        fitter->SetLayout();
    }
    // The content's fitter stays off for one wait and on for another before the scroll position is
    // set, so scrolling comes after the refresh.
    if (UI_fitter) UI_fitter->setEnabled(false);
    co_await a_frame;
    if (UI_fitter) UI_fitter->setEnabled(true);
    co_await a_frame;
    // The newest entry is at the bottom: that is what the player opened the backlog to read.
    if (scroll) scroll->setVerticalNormalizedPosition(0);
}

void ChatLog_UI::FinishButton_OnClick() {
    if (StoryHost* host = StoryHost::Get()) host->SetCurrentUI(nullptr);
    Close();
}
