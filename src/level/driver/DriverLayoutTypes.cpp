/*
 * Tells the component registry how the in-game screen and its widgets are filled from layout data.
 * Each registration pairs a type's layout name with a reader that links the component's fields to
 * other objects of the layout, so the screen reaches its texts, sliders and widgets through stored
 * references. The key strings are the contract with the layout files: renaming one here means
 * renaming it there.
 */
#include "level/driver/DriverLayoutTypes.h"

#include "framework/menu/MenuLayoutTypes.h"
#include "level/driver/Item_InGameCharacterName.h"
#include "level/driver/Item_IngameDialog.h"
#include "level/driver/Item_StartCount.h"
#include "level/driver/Item_Tap.h"
#include "level/driver/Menu_InGame.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextGraphic.h"

void RegisterDriverLayoutTypes() {
    hd::ComponentRegistry& registry = hd::ComponentRegistry::instance();
    // The part shared by menus goes through ReadMenuBase, and the rest are this screen's own
    // fields. The callbacks capture the menu by reference, so it has to stay in place until they
    // have run.
    registry.Register<Menu_InGame>("Menu_InGame", [](Menu_InGame& m, hd::LayoutReader& r) {
        NUK::ReadMenuBase(m, r);
        r.Read("dangerTimeColor", m._danger_time_color);
        r.ReadRef<hd::Text>("levelText", [&m](hd::Text* t) { m._level_text = t; });
        r.ReadRef<hd::Text>("flavorText", [&m](hd::Text* t) { m._flavor_text = t; });
        r.ReadRef<hd::Text>("gameoverText", [&m](hd::Text* t) { m._gameover_text = t; });
        r.ReadRef<hd::Text>("bonusTimeText", [&m](hd::Text* t) { m._bonus_remained_time_text = t; });
        // The list is taken over whole, in the order it is delivered, and replaces whatever the
        // field held.
        r.ReadRefs<hd::Slider>("progressSliders", [&m](std::vector<hd::Slider*> s) {
            m._character_position_sliders.assign(s.begin(), s.end());
        });
        r.ReadRef<Item_InGameCharacterName>("playerName",
                                            [&m](Item_InGameCharacterName* n) { m._player_name = n; });
        // The player's tag has its own key, so this list holds the computer runners only, and its
        // index 0 is not the player's slot 0 of the race.
        r.ReadRefs<Item_InGameCharacterName>("npcNames", [&m](std::vector<Item_InGameCharacterName*> n) {
            m._npc_names.assign(n.begin(), n.end());
        });
        r.ReadRef<Item_StartCount>("startCount", [&m](Item_StartCount* c) { m._item_start_count = c; });
        r.ReadRef<Item_Tap>("tap", [&m](Item_Tap* t) { m._item_tap = t; });
        r.ReadRef<Item_IngameDialog>("dialog", [&m](Item_IngameDialog* d) { m._item_ingame_dialog = d; });
    });
    // The reference is to a whole game object, not to one component on it.
    registry.Register<Item_StartCount>("Item_StartCount", [](Item_StartCount& c, hd::LayoutReader& r) {
        r.ReadRef<hd::GameObject>("production", [&c](hd::GameObject* g) { c._production = g; });
    });
    registry.Register<Item_Tap>("Item_Tap", [](Item_Tap& t, hd::LayoutReader& r) {
        r.ReadRef<hd::CanvasGroup>("canvasGroup", [&t](hd::CanvasGroup* g) { t._canvas_group = g; });
        r.ReadRef<hd::Transform>("effectRoot", [&t](hd::Transform* e) { t._effect_root = e; });
    });
    // With a null reader this widget takes no fields from the layout; the entry makes its name
    // known, so that the menu's "dialog" reference can point to one.
    registry.Register<Item_IngameDialog>("Item_IngameDialog", nullptr);
    registry.Register<Item_InGameCharacterName>(
        "Item_InGameCharacterName", [](Item_InGameCharacterName& n, hd::LayoutReader& r) {
            r.ReadRef<hd::GameObject>("root", [&n](hd::GameObject* g) { n._root = g; });
            // Both are RectTransforms and easy to swap: "canvas" fills _canvas, while "tag" fills
            // _transform.
            r.ReadRef<hd::RectTransform>("canvas", [&n](hd::RectTransform* t) { n._canvas = t; });
            r.ReadRef<hd::RectTransform>("tag", [&n](hd::RectTransform* t) { n._transform = t; });
            r.ReadRef<hd::Text>("nameText", [&n](hd::Text* t) { n._name_text = t; });
            r.ReadRef<hd::GameObject>("firstIcon", [&n](hd::GameObject* g) { n._first_icon = g; });
        });
}
