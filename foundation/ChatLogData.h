#pragma once

#include <cstdint>

// One backlog entry: the chat part and, for a dialogue part, the line shown; for a question part 1 when
// it was shown, 2 to 6 for the answer taken and 9 when the time ran out. Saved with the play state.
class ChatLogData {
public:
    static constexpr const char* kClassName = "ChatLogData";

    ChatLogData() = default;
    ChatLogData(std::int32_t chatpart, std::int32_t chatid) : part(chatpart), id(chatid) {}

    std::int32_t GetChatpart() const { return part; }
    std::int32_t GetChatid() const { return id; }

    template <class Self, class Archive>
    static void fields(Self& self, Archive& a) {
        a("part", self.part);
        a("id", self.id);
    }

    friend bool operator==(const ChatLogData&, const ChatLogData&) = default;

private:
    std::int32_t part = 0;
    std::int32_t id = 0;
};
