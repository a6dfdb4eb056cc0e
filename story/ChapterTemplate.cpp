/*
 * Turns a chapter template into a live object tree, or refuses it with one error text that lists
 * what was found wrong. Build instantiates the template under an inactive holder, then ProblemsOf
 * compares the tree with its JSON document and CheckTree examines views, panels, trigger records,
 * bag items and puzzle keys. Checks append messages to a shared problem list instead of stopping
 * at the first, so one refusal can name several faults. Bag item numbers are gathered during the
 * walk and looked up after it. An empty list lets the tree move to its real parent; otherwise it
 * is destroyed with the holder.
 */
#include "story/ChapterTemplate.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "base/TextFields.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Customer_XML_Process.h"
#include "foundation/GameEnums.h"
#include "story/ChapterSceneGroup.h"
#include "story/StoryTriggerType.h"
#include "story/scene/AnimationPanel.h"
#include "story/scene/GamePlayScene.h"
#include "story/scene/GamePlaySceneObjects.h"
#include "story/scene/GamePlaySceneObjects_ObjectSet.h"
#include "story/scene/GamePlaySceneObjects_Organ.h"
#include "story/scene/OrganPanel.h"

namespace {

using engine::Json;
using Problems = std::vector<std::string>;

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The n-th field of `text` split at `separator`, as textfields::Split would give it, without making
// the list (every trigger is checked at every build); none when there are fewer fields.
std::optional<std::string_view> FieldAt(std::string_view text, char separator, std::size_t n) {
    // Each round drops one field from the front: for "1_2_03", '_' and n = 1, "1_" goes and "2" is
    // returned. The result is a view into the caller's text, so that text must outlive it.
    for (; n > 0; --n) {
        const auto at = text.find(separator);
        if (at == std::string_view::npos) return std::nullopt;
        text.remove_prefix(at + 1);
    }
    // For the last field find gives npos, and substr then takes everything that is left.
    return text.substr(0, text.find(separator));
}
// Field 0 exists even for empty text, where it is empty, so the dereference cannot fail.
std::string_view FirstField(std::string_view text, char separator) { return *FieldAt(text, separator, 0); }

// ---- references: every {"ref": path} of the template must have come out as something

void CompareValue(const Json& authored, const Json& built, const std::string& field, const std::string& path,
                  Problems& out) {
    // Works down the authored and built values in step. Fields wrote true for a reference that
    // names something and null for one that does not, so a string "ref" beside a built null is the
    // failing case.
    if (authored.is_object()) {
        if (auto ref = authored.find("ref"); ref != authored.end()) {
            if (ref->is_string() && built.is_null())
                out.push_back("reference " + Quoted(ref->get<std::string>()) + " in " + field + " on " +
                              Quoted(path) + " names nothing of the kind the field needs");
            return;
        }
        // Where the built value has another shape than the authored one there is nothing to pair
        // up, and the value is passed over without a message.
        if (!built.is_object()) return;
        // A nested key absent from the built value is skipped here; unknown names are reported one
        // level up, in CompareNode, for a component's own fields.
        for (const auto& [key, value] : authored.items())
            if (auto it = built.find(key); it != built.end())
                CompareValue(value, *it, field + "." + key, path, out);
        return;
    }
    // Elements pair up by index as far as the shorter list goes, and the index becomes part of the
    // field name, as in "Panel.items[2]".
    if (authored.is_array() && built.is_array())
        for (std::size_t i = 0; i < authored.size() && i < built.size(); ++i)
            CompareValue(authored[i], built[i], field + "[" + std::to_string(i) + "]", path, out);
}

// One component's configured fields as its reflect function writes them; a reference comes out as
// true when it names something, null when not.
Json Fields(const engine::Component& component) {
    engine::Reflector::Context context;
    context.origin = "chapter checks";
    // What a reference points at does not matter to the checks, just whether it points at
    // something, so the target shrinks to true or null.
    context.writeRef = [](const engine::Object* target) -> Json {
        return target ? Json(true) : Json(nullptr);
    };
    Json out = Json::object();
    engine::Reflector r = engine::Reflector::writer(out, context);
    // The same non-const reflect function serves reading and writing. With a writer it fills the
    // JSON, which is why the const can be cast away for this call.
    const_cast<engine::Component&>(component).reflect(r);
    return out;
}

// Null covers both a node that is no object and a missing key, so callers test one pointer. It
// points into `node` and is valid as long as that is unchanged.
const Json* Member(const Json& node, std::string_view key) {
    if (!node.is_object()) return nullptr;
    const auto it = node.find(key);
    return it == node.end() ? nullptr : &*it;
}

// A missing or non-string type gives an empty view, which CompareNode then reports as a component
// that could not be built.
std::string_view TypeOf(const Json& entry) {
    const Json* type = Member(entry, "type");
    return type && type->is_string() ? std::string_view(type->get_ref<const std::string&>())
                                     : std::string_view();
}

// The `nth` component of `type` on the built object (counted among those of that type).
const engine::Component* NthOfType(const engine::GameObject& built, std::string_view type, std::size_t nth) {
    // The count falls on a type match alone, because && stops before nth-- otherwise. With
    // components A, B, A and nth = 1, the first A lowers it to 0, B leaves it, and the second A is
    // returned.
    for (const auto& candidate : built.components())
        if (engine::ComponentRegistry::nameOf(*candidate) == type && nth-- == 0) return candidate.get();
    return nullptr;
}

// Walks the authored node beside the object built from it.
void CompareNode(const Json& authored, const engine::GameObject& built, const std::string& path,
                 Problems& out) {
    // How many entries of each type have been met on this object. The keys are views into the
    // document's strings, which stay in place during the walk.
    std::map<std::string_view, std::size_t> seen;
    if (const Json* components = Member(authored, "components"); components && components->is_array()) {
        for (const Json& entry : *components) {
            const std::string_view type = TypeOf(entry);
            // Transforms are left out before the counting and have no fields compared here.
            if (type == "Transform" || type == "RectTransform") continue;
            // The first entry of a type asks for number 0, the next for number 1, so several
            // components of one type are matched in document order.
            const engine::Component* match = type.empty() ? nullptr : NthOfType(built, type, seen[type]++);
            if (!match) {
                out.push_back("object " + Quoted(path) + ": component " + Quoted(type) +
                              " could not be built");
                continue;
            }
            // An entry with "type", "enabled" and nothing more has size 2 and plain 2, so the
            // costlier reflection in Fields is skipped. One further key makes the size 3 and the
            // comparison goes ahead.
            const std::size_t plain = 1 + (Member(entry, "enabled") ? 1 : 0);  // "type" and "enabled"
            if (entry.size() <= plain) continue;                               // no field configured
            const Json fields = Fields(*match);
            for (const auto& [key, value] : entry.items()) {
                if (key == "type" || key == "enabled") continue;
                // The writer lists the fields the component knows, so an authored key it did not
                // write is one the component does not have.
                if (auto it = fields.find(key); it == fields.end())
                    out.push_back("object " + Quoted(path) + ": " + std::string(type) + " has no field " +
                                  Quoted(key));
                else
                    CompareValue(value, *it, std::string(type) + "." + key, path, out);
            }
        }
    }
    const Json* children = Member(authored, "children");
    if (!children || !children->is_array()) return;
    const auto builtChildren = built.children();
    // Children pair up by position, not by name, since siblings may share a name. Names serve just
    // to spell the path in messages.
    for (std::size_t i = 0; i < children->size() && i < builtChildren.size(); ++i) {
        const Json& child = (*children)[i];
        if (!child.is_object()) {
            out.push_back("object " + Quoted(path) + ": child " + std::to_string(i) + " is not an object");
            return;  // the built children no longer line up
        }
        const Json* name = Member(child, "name");
        // An unnamed child appears in the path as "GameObject", the same fallback
        // CompareWithDocument uses for the root.
        CompareNode(
            child, *builtChildren[i],
            path + "/" + (name && name->is_string() ? name->get<std::string>() : std::string("GameObject")),
            out);
    }
}

// ---- bag items the template and its triggers name, looked up once everything has been walked

struct ItemReference {
    // The item number to look up once the whole tree and all triggers have been walked.
    int id;
    // Where the number was named, already worded as the start of the message.
    std::string where;
};
using ItemReferences = std::vector<ItemReference>;

// Looks at the current language's StoryOne items. A language without an entry, a missing story and
// an empty list all count as not loaded.
bool ItemTableLoaded() {
    const auto& languages = Customer_XML_Process::Parse_Xml_To_ItemDictionary();
    const auto language = languages.find(Common_Valuable::choose_Lan);
    if (language == languages.end()) return false;
    const auto story = language->second.find(Story::StoryOne);
    return story != language->second.end() && !story->second.empty();
}

// Without any item table (none for the language, or one that failed to load, itself logged) every
// reference would look wrong: they are left unchecked, with a warning, rather than refusing every
// chapter that uses the bag.
void CheckItems(const ItemReferences& references, const std::string& rootPath, Problems& out) {
    // Leaving before the table is looked at keeps a chapter without bag items from logging a
    // warning about a missing table.
    if (references.empty()) return;
    if (!ItemTableLoaded()) {
        engine::Log::warning("chapter " + Quoted(rootPath) + ": no item table for " +
                             std::string(LanguageFolder(Common_Valuable::choose_Lan)) + "; its " +
                             std::to_string(references.size()) + " bag item references go unchecked");
        return;
    }
    // An unknown number named in two places gives two messages, one for each place to be
    // corrected.
    for (const ItemReference& reference : references)
        if (!Common_Resources::Get_Item(reference.id))
            out.push_back(reference.where + ": item " + std::to_string(reference.id) +
                          " is not in the item table");
}

// ---- the scene tree

std::string ViewName(std::size_t index) { return "Scene" + std::to_string(index + 1); }

// The root's name as the template writes it, without the copy's "(Clone)".
std::string RootName(const engine::GameObject& root) {
    // Instantiating adds this suffix to the root, while messages should match the document:
    // "Chapter1(Clone)" becomes "Chapter1". The suffix is taken off once, and the view is copied
    // before returning.
    constexpr std::string_view kClone = "(Clone)";
    std::string_view name = root.name;
    if (name.ends_with(kClone)) name.remove_suffix(kClone.size());
    return std::string(name);
}

// Names from the chapter's root down, as the template writes them.
std::string PathIn(const engine::GameObject& object, const engine::GameObject& root) {
    if (&object == &root) return RootName(root);
    std::string path = object.name;
    // Climbs from the object and puts each parent's name in front, stopping short of the root,
    // whose name is added last without its suffix. An object "Door" in "Scene1" of root
    // "Ch(Clone)" gives "Ch/Scene1/Door".
    for (const engine::GameObject* at = object.parent(); at && at != &root; at = at->parent())
        path = at->name + "/" + path;
    return RootName(root) + "/" + path;
}

// The walk starts at the parent, so an object does not count as below itself.
bool IsBelow(const engine::GameObject& object, const engine::GameObject& ancestor) {
    for (const engine::GameObject* at = object.parent(); at; at = at->parent())
        if (at == &ancestor) return true;
    return false;
}

void CheckObjectSet(const GamePlayScene_ObjectSet& set, const std::string& path, ItemReferences& items,
                    Problems& out) {
    // The starting state must index an existing entry of objectState; otherwise the message gives
    // the index and the number of states.
    if (!set.HasState(set.stateIndex))
        out.push_back("object set " + Quoted(path) + " starts in state " + std::to_string(set.stateIndex) +
                      " of " + std::to_string(set.objectState.size()));
    for (const std::string& problem : set.AuthoringProblems())
        out.push_back("object set " + Quoted(path) + " " + problem);
    for (std::size_t i = 0; i < set.objectState.size(); ++i) {
        const GameObjectState& state = set.objectState[i];
        const std::string where = "object set " + Quoted(path) + " state " + std::to_string(i);
        // In usingItemID -1 means that no item is used and is not looked up. The entries of
        // wrongItemID have no such exception: each one is collected.
        if (state.usingItemID != -1) items.push_back({state.usingItemID, where + ": usingItemID"});
        for (std::size_t w = 0; w < state.wrongItemID.size(); ++w)
            items.push_back({state.wrongItemID[w], where + ": wrongItemID[" + std::to_string(w) + "]"});
    }
}

// `index` is the view's position in Scenes and decides both the name the view must have and the
// number its object ids must carry. Index 0 goes with "Scene1" and ids such as "1_1_03".
void CheckView(const GamePlayScene& view, std::size_t index, const engine::GameObject& root,
               ItemReferences& items, Problems& out) {
    const engine::GameObject& viewObject = *view.gameObject();
    const std::string viewPath = PathIn(viewObject, root);
    if (viewObject.parent() != &root || viewObject.name != ViewName(index))
        out.push_back("view " + Quoted(viewPath) + " at Scenes[" + std::to_string(index) +
                      "] must be the root's child " + Quoted(ViewName(index)));
    // Paths are spelt out only for a message or an object set's item references: most objects have neither.
    std::map<std::string_view, const engine::GameObject*> ids;
    // A fault in one object does not end the loop, so the rest of the view is still checked.
    for (std::size_t i = 0; i < view.sceneObjects.size(); ++i) {
        const auto& object = view.sceneObjects[i];
        if (!object) {
            out.push_back("view " + Quoted(viewPath) + ": sceneObjects[" + std::to_string(i) + "] is empty");
            continue;
        }
        const engine::GameObject& objectNode = *object->gameObject();
        // Spells the path when called, which keeps the string building out of the normal case.
        auto path = [&] { return PathIn(objectNode, root); };
        const std::string& id = object->sceneItemID;
        // No `continue` follows: an object outside its view still has its id and states checked.
        if (!IsBelow(objectNode, viewObject))
            out.push_back("object " + Quoted(path()) + " is listed by view " + Quoted(viewPath) +
                          " but lies outside it");
        // Without an id the remaining checks, including those of an object set's states, have
        // nothing to report against and are skipped.
        if (id.empty()) {
            out.push_back("object " + Quoted(path()) + " has no sceneItemID");
            continue;
        }
        // On a duplicate, emplace keeps the first entry, so a third object with the same id is
        // also reported against the first. The map belongs to one view, and its keys are views
        // into the objects' own id strings.
        if (auto [at, fresh] = ids.emplace(id, &objectNode); !fresh)
            out.push_back("view " + Quoted(viewPath) + " holds id " + Quoted(id) +
                          " twice: " + Quoted(PathIn(*at->second, root)) + " and " + Quoted(path()));
        // The second "_" field is the view number counted from one: "1_2_03" gives 2, which is
        // right at index 1. An id without that field, or with a non-number there, gets the same
        // message as a wrong number.
        const auto viewText = FieldAt(id, '_', 1);
        const auto viewField = viewText ? textfields::ReadDecimal(*viewText) : std::nullopt;
        if (!viewField || *viewField != static_cast<int>(index) + 1)
            out.push_back("object " + Quoted(path()) + ": id " + Quoted(id) + " does not name its view " +
                          std::to_string(index + 1));
        if (const auto* set = dynamic_cast<const GamePlayScene_ObjectSet*>(object.get()))
            CheckObjectSet(*set, path(), items, out);
    }
}

// ---- what the trigger records name

class TriggerCheck {
public:
    // Keeps references to all three arguments, so they must outlive the checker. Item numbers go
    // to the list CheckView has already filled, to be looked up together.
    TriggerCheck(const ChapterSceneGroup& group, ItemReferences& items, Problems& out)
        : group_(group), items_(items), out_(out) {}

    void Check(const SceneHandlerData& record) {
        // Set before anything can fail, because Where builds each message from this record.
        record_ = &record;
        const std::string_view content = record.GetDataContent();
        // The kind decides how the content text is cut up. Kinds without a case pass unchecked.
        switch (static_cast<StoryTriggerType>(record.GetDatatype())) {
            case StoryTriggerType::AnimationPanelSwitch:
            case StoryTriggerType::AnimationPanelPlay:
                // The panel index is the first ";" field and counts from zero, unlike view
                // numbers, which count from one.
                Panel(FirstField(content, ';'), group_.animationPanels.size(), "cut-scene");
                break;
            case StoryTriggerType::OrganPanelOnOffSwitch02:
            case StoryTriggerType::SetOrganPanel_Key:
            case StoryTriggerType::OrganPanel_MakeAction:
                Panel(FirstField(content, ';'), group_.organPanels.size(), "puzzle");
                break;
            case StoryTriggerType::SwitchToOtherScene: View(content); break;
            case StoryTriggerType::SwitchToOtherSceneWithChat: View(FirstField(content, ';')); break;
            case StoryTriggerType::ChangeSceneBackGround:
                // The view is the second "$" field; content without a "$" is accepted as naming
                // none.
                if (const auto view = FieldAt(content, '$', 1)) View(*view);
                break;
            case StoryTriggerType::ChangeGamePlaySceneObject:
                if (content.empty()) break;
                // The last two characters of each item are cut off before the lookup, so an item
                // of "1_2_03" plus two more characters looks for "1_2_03". The target may be any
                // kind of scene object.
                for (std::string_view item : textfields::Split(content, ';'))
                    Object(item.size() >= 2 ? item.substr(0, item.size() - 2) : item, false);
                break;
            case StoryTriggerType::SceneObjectStateUpdate:
            case StoryTriggerType::ObjectStateForward:
            case StoryTriggerType::ObjectStateBack:
                if (content.empty()) break;
                // Each item carries its id before the first ":", so "1_2_03:4" looks up "1_2_03".
                // These kinds act on states, so the object must be an object set.
                for (std::string_view item : textfields::Split(content, ';'))
                    Object(FirstField(item, ':'), true);
                break;
            case StoryTriggerType::StateToTrigger:
            // A single id, not a list. Empty content is a fault here, since Object then finds no
            // view field in it.
            case StoryTriggerType::StateLargerToTrigger: Object(FirstField(content, ':'), true); break;
            case StoryTriggerType::AddBagItem:
            case StoryTriggerType::RemoveBagItem: BagItem(content); break;
            default: break;
        }
    }

private:
    std::string Where() const {
        return "trigger " + std::to_string(record_->GetDataID()) + " (kind " +
               std::to_string(record_->GetDatatype()) + ")";
    }

    void Fail(const std::string& what) { out_.push_back(Where() + ": " + what); }

    void Panel(std::string_view field, std::size_t count, std::string_view kind) {
        const auto index = textfields::ReadDecimal(field);
        // With 3 panels, 0, 1 and 2 pass; text that is no number, a negative index or 3 fails. An
        // empty slot within the range passes, because CheckTree reports it by its list position.
        if (!index || *index < 0 || static_cast<std::size_t>(*index) >= count)
            Fail(std::string(kind) + " panel " + Quoted(field) + " is not one of the chapter's " +
                 std::to_string(count));
    }

    // Checks a view number counted from one and returns that view: with 3 views, "3" gives
    // Scenes[2]. Null means either that the number was reported here or that the slot is empty,
    // which CheckTree reports.
    const GamePlayScene* View(std::string_view field) {
        const auto number = textfields::ReadDecimal(field);
        if (!number || *number < 1 || static_cast<std::size_t>(*number) > group_.Scenes.size()) {
            Fail("view " + Quoted(field) + " is not one of the chapter's " +
                 std::to_string(group_.Scenes.size()));
            return nullptr;
        }
        return group_.Scenes[static_cast<std::size_t>(*number - 1)].get();
    }

    // Read as the bag kinds read it: the whole content is the item number.
    void BagItem(std::string_view content) {
        const auto id = textfields::ReadDecimal(content);
        if (!id) {
            Fail("item " + Quoted(content) + " is not an item number");
            return;
        }
        // Whether the item exists is left to CheckItems, which first has to know that an item
        // table is loaded.
        items_.push_back({*id, Where()});
    }

    void Object(std::string_view id, bool mustBeObjectSet) {
        const auto viewText = FieldAt(id, '_', 1);
        const GamePlayScene* view = viewText ? View(*viewText) : nullptr;
        if (!viewText) Fail("object id " + Quoted(id) + " names no view");
        // The reason has been reported already, by the line above, by View or by CheckTree, so a
        // second message is avoided.
        if (!view) return;
        for (const auto& object : view->sceneObjects) {
            // The id is compared whole, and the first object that carries it settles the matter;
            // duplicates are CheckView's concern.
            if (!object || object->sceneItemID != id) continue;
            if (mustBeObjectSet && !dynamic_cast<const GamePlayScene_ObjectSet*>(object.get()))
                Fail("object " + Quoted(id) + " is not an object set");
            return;
        }
        Fail("object " + Quoted(id) + " is not in view " + std::string(*viewText));
    }

    const ChapterSceneGroup& group_;
    ItemReferences& items_;
    Problems& out_;
    // The record being checked. It is null until Check sets it, so Where and Fail must not run
    // earlier.
    const SceneHandlerData* record_ = nullptr;
};

// Each puzzle panel against every key it may be handed: its own, its hotspots' and the story's.
void CheckPuzzles(const ChapterSceneGroup& group, const engine::GameObject& root,
                  const SceneHandlerTable& triggers, Problems& out) {
    // Each panel's keys from the hotspots and from the triggers, gathered in one walk of each.
    const std::size_t count = group.organPanels.size();
    // Both lists are indexed like organPanels, which lets the last loop take each panel's keys by
    // position.
    std::vector<std::vector<std::string>> hotspotKeys(count), triggerKeys(count);
    for (const auto& view : group.Scenes) {
        if (!view) continue;
        for (const auto& object : view->sceneObjects) {
            const auto* organ = dynamic_cast<const GamePlaySceneOrgan*>(object.get());
            if (!organ || !organ->TheOrganPanel) continue;
            // Panels are matched by identity, and the loop does not stop at a match: a panel
            // listed twice gets the key in both places.
            for (std::size_t i = 0; i < count; ++i)
                if (organ->TheOrganPanel.get() == group.organPanels[i].get())
                    hotspotKeys[i].push_back(organ->key);
        }
    }
    for (const auto& [id, record] : triggers) {
        if (static_cast<StoryTriggerType>(record.GetDatatype()) != StoryTriggerType::SetOrganPanel_Key)
            continue;
        const auto fields = textfields::Split(record.GetDataContent(), ';');
        // "2;abc" adds the key "abc" to panel 2. A record without a second field holds no key, and
        // a bad index is passed over because TriggerCheck has already reported it.
        const auto index = fields.size() > 1 ? textfields::ReadDecimal(fields[0]) : std::nullopt;
        if (index && *index >= 0 && static_cast<std::size_t>(*index) < count)
            triggerKeys[static_cast<std::size_t>(*index)].emplace_back(fields[1]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const OrganPanel* panel = group.organPanels[i].get();
        if (!panel) continue;
        std::vector<std::string> keys;
        // The panel's own key counts when it is not empty, whereas keys from hotspots and triggers
        // are passed on as they are.
        if (!panel->theorgan_key.empty()) keys.push_back(panel->theorgan_key);
        keys.insert(keys.end(), hotspotKeys[i].begin(), hotspotKeys[i].end());
        keys.insert(keys.end(), triggerKeys[i].begin(), triggerKeys[i].end());
        for (const std::string& problem : panel->AuthoringProblems(keys))
            out.push_back("puzzle panel " + Quoted(PathIn(*panel->gameObject(), root)) + ": " + problem);
    }
}

// Runs the checks that need the whole tree. Views come first and triggers second, since both add
// to `items`, and CheckItems must follow them to see the full list.
void CheckTree(const ChapterSceneGroup& group, const engine::GameObject& root,
               const SceneHandlerTable& triggers, Problems& out) {
    const std::string rootPath = RootName(root);
    ItemReferences items;
    if (group.Scenes.empty()) out.push_back("chapter " + Quoted(rootPath) + " lists no views");
    for (std::size_t i = 0; i < group.Scenes.size(); ++i) {
        if (!group.Scenes[i]) {
            out.push_back("chapter " + Quoted(rootPath) + ": Scenes[" + std::to_string(i) + "] is empty");
            continue;
        }
        CheckView(*group.Scenes[i], i, root, items, out);
    }
    // Negative values are tested before the cast to unsigned. A chapter without views fails here
    // too, as no index can be valid, and so gets two messages.
    if (group.initial_scene_index < 0 ||
        static_cast<std::size_t>(group.initial_scene_index) >= group.Scenes.size())
        out.push_back("chapter " + Quoted(rootPath) + ": initial_scene_index " +
                      std::to_string(group.initial_scene_index) + " is not one of its views");
    // The two lists hold different panel types, so a generic lambda checks both for empty slots.
    auto panels = [&](const auto& list, std::string_view name) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!list[i])
                out.push_back("chapter " + Quoted(rootPath) + ": " + std::string(name) + "[" +
                              std::to_string(i) + "] is empty");
    };
    panels(group.animationPanels, "animationPanels");
    panels(group.organPanels, "organPanels");
    for (const auto& panel : group.animationPanels)
        if (panel)
            for (const std::string& problem : panel->AuthoringProblems())
                out.push_back("cut-scene panel " + Quoted(PathIn(*panel->gameObject(), root)) + ": " +
                              problem);

    TriggerCheck check(group, items, out);
    for (const auto& [id, record] : triggers) check.Check(record);
    CheckItems(items, rootPath, out);
    CheckPuzzles(group, root, triggers, out);
}

// A story or number without a table yields a shared empty one, so such a chapter is treated as
// having no triggers. The static object gives the returned reference something lasting to refer
// to.
const SceneHandlerTable& TableOf(const SceneHandlerStoryTable& all, int number) {
    static const SceneHandlerTable none;
    const auto story = all.find(Common_Valuable::choose_Story);
    if (story == all.end()) return none;
    const auto table = story->second.find(number);
    return table == story->second.end() ? none : table->second;
}

// Building is deterministic, so what comparing a document with the tree built from it found holds for
// every later build of that document: a kept template is compared once. A build that logged nothing
// has nothing to compare: it knew every type, every key was a field its reflect function read (they
// list the same fields reading and writing), and every reference named something of the kind its
// field needs, each of which it logs otherwise. Only a build that logged is compared, to name the
// objects at fault.
Problems CompareWithDocument(const engine::Template& source, const engine::GameObject& root,
                             bool buildLogged) {
    // A reference into the template itself, so what is stored here lasts for later builds. Once
    // set it is returned whatever buildLogged says.
    auto& kept = source.keptVerdict();
    if (kept) return *kept;
    // Stores an empty verdict, which differs from no verdict: the next call returns above without
    // comparing.
    if (!buildLogged) return *(kept = ::Problems{});
    ::Problems out;
    const Json& document = source.document();
    const Json* name = Member(document, "name");
    CompareNode(document, root,
                name && name->is_string() ? name->get<std::string>() : std::string("GameObject"), out);
    kept = out;
    return out;
}

ChapterTemplate::Built Refuse(std::string error) {
    // Logged before the text is moved into the result. The null group makes the returned Built
    // test false.
    engine::Log::error(error);
    return {nullptr, std::move(error)};
}

}  // namespace

namespace {

::Problems ProblemsOf(const engine::Template& source, const engine::GameObject& root,
                      const SceneHandlerTable& triggers, bool buildLogged) {
    ::Problems out = CompareWithDocument(source, root, buildLogged);
    // The document comparison has already run, so a root whose group component failed to build is
    // reported with that cause. CheckTree needs the group and is left out without it.
    const auto* group = root.GetComponent<ChapterSceneGroup>();
    if (!group) {
        out.push_back("the root " + Quoted(RootName(root)) + " has no ChapterSceneGroup");
        return out;
    }
    CheckTree(*group, root, triggers, out);
    return out;
}

}  // namespace

std::vector<std::string> ChapterTemplate::Problems(const engine::Template& source,
                                                   const engine::GameObject& root,
                                                   const SceneHandlerTable& triggers) {
    // The caller does not say whether the build logged, so it is taken to have done so and the
    // tree is compared, unless the template already keeps a verdict.
    return ProblemsOf(source, root, triggers, true);
}

ChapterTemplate::Built ChapterTemplate::Build(const engine::Template& source,
                                              const SceneHandlerTable& triggers, engine::GameObject* parent) {
    // Built under an inactive holder, so nothing in a refused template ever wakes up.
    engine::GameObject* holder = engine::GameObject::Create("ChapterTemplate checks");
    // Must come before Instantiate, or the new tree could wake while it is still unchecked.
    holder->SetActive(false);
    // Taken before the build, so a different count afterwards means something was logged in
    // between. An unrelated message costs no more than a comparison that would otherwise be
    // skipped.
    const std::uint64_t logged = engine::Log::written();
    engine::GameObject* root = engine::Instantiate(source, holder);
    if (!root) {
        engine::Destroy(holder);
        return Refuse("chapter template " + source.origin() + " refused: it builds no object");
    }
    const auto problems = ProblemsOf(source, *root, triggers, engine::Log::written() != logged);
    if (!problems.empty()) {
        // The root is still the holder's child and goes with it. The problems are plain strings
        // and can still be joined afterwards.
        engine::Destroy(holder);
        std::string error = "chapter template " + source.origin() + " refused:";
        for (const auto& problem : problems) error += "\n  " + problem;
        return Refuse(std::move(error));
    }
    // The root has to leave the holder before the holder is destroyed, or the accepted tree would
    // go with it.
    root->SetParent(parent, false);
    engine::Destroy(holder);
    // The group is present here, since a root without one would have been refused above.
    return {root->GetComponent<ChapterSceneGroup>(), {}};
}

// Walks chapter, part and line, and names each hit by those three numbers, as in "1;2;3". Empty
// line records and lines with no text are passed over.
std::vector<std::string> ChapterTemplate::ChatWarnings(const ChatChapterTable& chat) {
    std::vector<std::string> out;
    for (const auto& [chapter, parts] : chat)
        for (const auto& [part, lines] : parts)
            for (const auto& [number, line] : lines)
                if (line && line->effectBefore_id == ChatData::kTextHidingEffect && line->chat_text &&
                    !line->chat_text->empty())
                    out.push_back("chat line " + std::to_string(chapter) + ";" + std::to_string(part) + ";" +
                                  std::to_string(number) + " has text, but its effect " +
                                  std::to_string(ChatData::kTextHidingEffect) + " hides it");
    return out;
}

namespace {

// These are warnings and do not stop the build. They are logged before Build runs, so they appear
// even when the template is then refused.
void WarnAboutChat(const ChatChapterTable& chat) {
    for (const std::string& warning : ChapterTemplate::ChatWarnings(chat)) engine::Log::warning(warning);
}

}  // namespace

ChapterTemplate::Built ChapterTemplate::BuildChapter(int chapter_id, engine::GameObject* parent) {
    const auto source = Common_Resources::GetChapter(Common_Valuable::choose_Story, chapter_id);
    if (!source) return Refuse("chapter " + std::to_string(chapter_id) + " has no object template");
    WarnAboutChat(Common_Resources::Get_ChatData(chapter_id));
    // The id is used twice: to fetch the trigger content, and to pick this chapter's table from it
    // under the current story.
    return Build(*source, TableOf(Common_Resources::GetSceneHandleContent(chapter_id), chapter_id), parent);
}

// Follows the same steps as BuildChapter with the side story's own template, chat table and
// trigger table, all taken by the side story id.
ChapterTemplate::Built ChapterTemplate::BuildSideStory(int sidestoryid, engine::GameObject* parent) {
    const auto source = Common_Resources::GetSideStoryObject(Common_Valuable::choose_Story, sidestoryid);
    if (!source) return Refuse("side story " + std::to_string(sidestoryid) + " has no object template");
    WarnAboutChat(Common_Resources::Get_SideStoryChatData(sidestoryid));
    return Build(*source, TableOf(Common_Resources::GetSideStorySceneHandleContent(sidestoryid), sidestoryid),
                 parent);
}
