/*
 * Sets up a notebook, a chapter and the components that join them to a bare host, without loading
 * a scene. The constructor picks the chapter and branch, empties the saved game, builds the
 * chapter in code, and then instantiates the notebook from a JSON tree assembled by the static
 * helpers at the end. The tree wires its panels together by path, and the fixture takes its book
 * and map from those same links. Tests then read the result through small queries for pages, shown
 * clues and places.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/Game.h"
#include "foundation/Save_Load.h"
#include "story/ChapterSceneGroup.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/notebook/ClueItem.h"
#include "story/notebook/InvestigationManager.h"
#include "story/notebook/InvestigationPage.h"
#include "story/notebook/NewMap_Location.h"
#include "story/notebook/NewMap_Panel.h"
#include "story/notebook/NoteBookPanel.h"
#include "story/scene/GamePlayScene.h"
#include "tests/support/HostFixture.h"

// A small notebook beside a bare host:
// - the book: "One" (victim 1: 101-110), "Three" (victim 3: 301-310, then 150), "Short" (501, 502, 150:
//   too few entries for a victim page);
// - the map: place 0 (MyHome, from branch 22), 1 (Restaurant, from branch 23), 2 (TsoiHome, from branch 5);
// - a chapter of five views: 0 MyHome (entrance), 3 Restaurant, 4 Restaurant (entrance), 1 and 2 none;
//   a switcher and a story interpreter on the host's object.
class NotebookFixture : public BareHostFixture {
protected:
    NotebookFixture() {
        Common_Valuable::choose_chapter_id = 1;
        // Branch 23 is at or past the start of each place on the map (22, 23 and 5). A test about
        // a locked place has to choose another branch.
        Common_Valuable::choose_branch_id = 23;
        // A fresh saved game: the clue record and the map text start empty.
        Game::current = Game();
        Save_Load::savedGame.clear();
        // The chapter has to exist before the switcher is given it on the next lines. BuildChapter
        // also hands it to the host, so both work on the same object.
        BuildChapter();
        switcher = host->gameObject()->AddComponent<GamePlay_SceneChange_Manager>();
        switcher->chapterSceneGroup = chapter;
        host->gameObject()->AddComponent<GamePlay_StorySceneHandler>();
        const auto tree = engine::Template::FromJson(NotebookJson(), "test notebook");
        notebook = engine::Instantiate(*tree)->GetComponent<NoteBookPanel>();
        // Book and map are read through the panel's own references, which NotebookJson sets under
        // "im" and "map", so tests look at the very objects the panel uses.
        book = notebook->im.get();
        map = notebook->map.get();
    }

    // Searches all pages, shown or not, by object name; null when no page has it.
    InvestigationPage* Page(const std::string& name) const {
        for (const auto& page : book->allPages)
            if (page->gameObject()->name == name) return page.get();
        return nullptr;
    }
    // The clue ids a page shows, in order.
    std::vector<int> Shown(const std::string& name) const {
        // Entries are built inactive, so an id turns up here only after something has activated
        // its entry. The name must be one of the book's pages, since the lookup's result is used
        // unchecked.
        std::vector<int> ids;
        for (const auto& entry : Page(name)->allClueItems)
            if (entry->gameObject()->activeSelf()) ids.push_back(entry->clueID);
        return ids;
    }
    std::vector<std::string> Visible() const {
        std::vector<std::string> names;
        for (const auto& page : book->visiblePages) names.push_back(page->gameObject()->name);
        return names;
    }
    // The index counts within visiblePages, not allPages: with only "Three" visible, index 0 means
    // "Three". A negative index means no page is open and gives an empty name.
    std::string OnDisplay() const {
        if (book->activeIndex < 0) return "";
        return book->visiblePages[static_cast<std::size_t>(book->activeIndex)]->gameObject()->name;
    }
    NewMap_Location* Place(int index) const { return map->Location(index); }
    // Returns the live record by reference, so a test can add clue ids to it as well as read it.
    static std::vector<std::int32_t>& record() { return Common_Valuable::CurrentGameClueRecord(); }

    // Filled by the constructor, so they are ready when a test body starts. The fixture doesn't
    // delete them.
    ChapterSceneGroup* chapter = nullptr;
    GamePlay_SceneChange_Manager* switcher = nullptr;
    NoteBookPanel* notebook = nullptr;
    InvestigationManager* book = nullptr;
    NewMap_Panel* map = nullptr;

private:
    void BuildChapter() {
        chapter = engine::GameObject::Create("Chapter")->AddComponent<ChapterSceneGroup>();
        // The position in this table is the view's index in the chapter, so inserting a row shifts
        // the views that tests refer to by number.
        const struct {
            MapLocations location;
            bool entrance;
        } views[] = {{MapLocations::MyHome, true},
                     {MapLocations::NotAvailable, false},
                     {MapLocations::NotAvailable, false},
                     {MapLocations::Restaurant, false},
                     {MapLocations::Restaurant, true}};
        // Object names count from 1 while indices count from 0: view 3 is the object "Scene4".
        int number = 1;
        for (const auto& view : views) {
            auto* scene =
                engine::GameObject::Create("Scene" + std::to_string(number++), chapter->gameObject())
                    ->AddComponent<GamePlayScene>();
            scene->location = view.location;
            scene->isDefaultEntrance = view.entrance;
            chapter->Scenes.emplace_back(scene);
        }
        host->current_chapter_ = chapter;
    }

    // Describes one object of the tree: its components, its children, and whether it starts
    // active. Children nest to any depth, and their names make up the paths that references use.
    static engine::Json Part(const std::string& name, std::vector<engine::Json> components,
                             std::vector<engine::Json> children = {}, bool active = true) {
        return {{"name", name}, {"active", active}, {"components", components}, {"children", children}};
    }
    static engine::Json ButtonPart(const std::string& name, bool active = true) {
        return Part(name, {{{"type", "Image"}}, {{"type", "Button"}}}, {}, active);
    }
    // Makes an inactive page with one inactive entry per id, in the order given. Id 101 becomes
    // the object "Clue101" with an image, a ClueItem and a child for its text.
    static engine::Json PageJson(const std::string& name, const std::vector<int>& ids) {
        std::vector<engine::Json> entries;
        for (int id : ids)
            entries.push_back(Part("Clue" + std::to_string(id),
                                   {{{"type", "Image"}}, {{"type", "ClueItem"}, {"clueID", id}}},
                                   {Part("Text", {{{"type", "Text"}}})}, false));
        return Part(name, {{{"type", "Image"}}, {{"type", "InvestigationPage"}}}, entries, false);
    }
    // The button reference is a path from the notebook's root, such as "Map/Home#Button", so a
    // place made here has to be a direct child of "Map".
    static engine::Json PlaceJson(const std::string& name, int location, int fromBranch) {
        return Part(name,
                    {{{"type", "Image"}},
                     {{"type", "Button"}},
                     {{"type", "NewMap_Location"},
                      {"mapLocation", location},
                      {"unlockBranchID", fromBranch},
                      {"mapButton", {{"ref", "Map/" + name + "#Button"}}}}},
                    {Part("Label", {{{"type", "Text"}}})}, false);
    }
    static engine::Json NotebookJson() {
        std::vector<int> one, three;
        // Gives 101 to 110 for the first page and 301 to 310 for the other.
        for (int i = 1; i <= 10; ++i) {
            one.push_back(100 + i);
            three.push_back(300 + i);
        }
        // Clue 150 becomes the eleventh entry of "Three" and is also on "Short", so one recorded
        // id can concern two pages.
        three.push_back(150);
        // A reference is a path from the root. The part after "#" picks a component on that
        // object; without it the object itself is meant, as for "Background".
        auto ref = [](const std::string& path) { return engine::Json{{"ref", path}}; };
        // The paths in the panel's fields must match the names of the parts listed below them, so
        // renaming or moving a part means changing both. Background and Blocker start inactive, as
        // do the pages and places, so whatever a test finds active among them was switched on
        // after the tree was built.
        return Part(
            "Notebook",
            {{{"type", "NoteBookPanel"},
              {"background", ref("Background")},
              {"profilePanel", ref("Profile")},
              {"map", ref("Map#NewMap_Panel")},
              {"im", ref("Book#InvestigationManager")},
              {"tagClues", ref("TagClues")},
              {"investigationButton", ref("InvestigationButton#Button")},
              {"exitButton", ref("ExitButton#Button")},
              {"messageBlocker", ref("Blocker#Button")},
              {"blockText", ref("Blocker/Text#Text")},
              {"coinText", ref("Coin#Text")}}},
            {Part("Background", {{{"type", "Image"}}}, {}, false), Part("Profile", {{{"type", "Image"}}}),
             Part("Map",
                  {{{"type", "Image"}},
                   {{"type", "NewMap_Panel"},
                    {"mapObjects",
                     {ref("Map/Home#NewMap_Location"), ref("Map/Restaurant#NewMap_Location"),
                      ref("Map/Tsoi#NewMap_Location")}}}},
                  {PlaceJson("Home", 0, 22), PlaceJson("Restaurant", 1, 23), PlaceJson("Tsoi", 2, 5)}),
             Part("Book",
                  {{{"type", "InvestigationManager"},
                    {"btnPreviousPage", ref("Book/Previous#Button")},
                    {"btnNextPage", ref("Book/Next#Button")}}},
                  {PageJson("One", one), PageJson("Three", three), PageJson("Short", {501, 502, 150}),
                   ButtonPart("Previous"), ButtonPart("Next")}),
             ButtonPart("InvestigationButton"), Part("TagClues", {{{"type", "Image"}}}),
             ButtonPart("ExitButton"),
             Part("Blocker", {{{"type", "Image"}}, {{"type", "Button"}}},
                  {Part("Text", {{{"type", "Text"}}})}, false),
             Part("Coin", {{{"type", "Text"}}})});
    }
};
