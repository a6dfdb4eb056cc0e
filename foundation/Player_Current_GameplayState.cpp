/*
 * Gives a new play state its owner's id and renders the main position fields as labelled lines of
 * text.
 */
#include "foundation/Player_Current_GameplayState.h"

#include "foundation/Common_Valuable.h"

Player_Current_GameplayState::Player_Current_GameplayState() : ply_id(Common_Valuable::player().player_id) {}

// The label last_location_scene_no carries lastSceneToSave. The branch and story numbers are left
// out, and the last line has no newline after it.
std::string Player_Current_GameplayState::Information() const {
    return "isplaying:" + std::string(isplaying ? "True" : "False") +
           "\ncurrent_chatdata:" + current_chatdata + "\ncurrent_chapterstate:" + current_chapterstate +
           "\ncurrent_player_item_list:" + current_player_item_list +
           "\nlocation_scene_no:" + std::to_string(location_scene_no) +
           "\nlast_location_scene_no:" + std::to_string(lastSceneToSave) +
           "\ncurrent_chapter_no:" + std::to_string(current_chapter_no) +
           "\nscene_background_change_list:" + scene_background_change_list +
           "\nscene_music_change_list:" + scene_music_change_list;
}
