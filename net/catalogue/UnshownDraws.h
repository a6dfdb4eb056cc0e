#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Daily draws the server may have granted whose card the player has not seen yet. Each is kept in a
// file of the data folder, with its request's token, before the draw goes out; it is forgotten once
// its card is on screen (or the player closed the panel over it) or the server refused the draw. A
// draw still kept at the next main menu is sent again with its token: the server answers with the
// card it drew the first time, and the panel shows it, once.
namespace UnshownDraws {

inline constexpr std::string_view kFile = "/savedUnshownDraws.pd";

class Draw {
public:
    static constexpr const char* kClassName = "UnshownDraw";

    std::int32_t request = 0;  // 1602
    std::string token;
    std::int32_t player_id = -1;

    template <class Self, class Archive>
    static void fields(Self& s, Archive& a) {
        a("request", s.request);
        a("token", s.token);
        a("player_id", s.player_id);
    }
    friend bool operator==(const Draw&, const Draw&) = default;
};

// Keeps the draw sent with `token` (nothing for an empty token, or one already kept).
void Keep(std::int32_t request, const std::string& token);
// The draw's reply came: a card to show (`granted`), or a refusal, which forgets it at once.
void Answered(const std::string& token, bool granted);
// The cards answered in this run are on screen, or their panel was closed: forgotten.
void Shown();
// Sends again every draw of the logged-in account that is kept and not on its way; `answered` gets
// each reply, with whether it brought a card for the panel to show.
void SendKept(std::function<void(bool cardToShow)> answered);
// What is kept, as read from the data folder.
std::vector<Draw> Kept();
// Forgets what this run knows of draws on their way and answered (a new process knows none).
void Reset();

}  // namespace UnshownDraws
