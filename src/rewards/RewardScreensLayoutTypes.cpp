/*
 * Ties the reward screens and their widgets to the names used in layout files. Each menu's reader
 * first reads the menu base fields and then, for the wheel and the new-gimmick screen, the colours
 * that are passed on to the menu.
 */
#include <algorithm>
#include <cctype>

#include "framework/menu/MenuLayoutTypes.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/LayoutReader.h"
#include "rewards/chest/Item_Chest.h"
#include "rewards/chest/Item_ChestButton.h"
#include "rewards/chest/Menu_Chest.h"
#include "rewards/comeback/Menu_ComeBack.h"
#include "rewards/gift/Item_Gift.h"
#include "rewards/gift/Menu_GiftBox.h"
#include "rewards/gimmick/Menu_NewGimmick.h"
#include "rewards/prize/Item_PrizeBase.h"
#include "rewards/spin/Menu_Spin.h"

namespace {

// For menus that take nothing from the layout beyond the fields of the menu base.
template <class T>
void RegisterMenu(const char* name) {
    hd::ComponentRegistry::instance().Register<T>(
        name, [](T& menu, hd::LayoutReader& r) { NUK::ReadMenuBase(menu, r); });
}

// "#RRGGBB" only: the wheel's palette is opaque.
hd::Color ParseRgb(const std::string& text, const hd::LayoutReader& r) {
    // Seven characters are the hash and six hex digits. The cast is needed because isxdigit is
    // undefined for a negative char, which a non-ASCII byte can be.
    const bool ok = text.size() == 7 && text[0] == '#' &&
                    std::all_of(text.begin() + 1, text.end(),
                                [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!ok) r.Fail("segmentColors", "expected colours as \"#RRGGBB\", got \"" + text + "\"");
    // Skips the hash and reads the rest in base 16, so "#FF8000" becomes 0xFF8000.
    return hd::Color::FromHex(static_cast<std::uint32_t>(std::stoul(text.substr(1), nullptr, 16)));
}

}  // namespace

void RegisterRewardScreenLayoutTypes();

// The reward screens and their widgets; called by RegisterRewardsLayoutTypes.
void RegisterRewardScreenLayoutTypes() {
    hd::ComponentRegistry& registry = hd::ComponentRegistry::instance();
    registry.Register<Menu_Spin>("Menu_Spin", [](Menu_Spin& menu, hd::LayoutReader& r) {
        NUK::ReadMenuBase(menu, r);
        std::vector<std::string> colors;
        // The palette is built in full and replaced in one go, and only when the layout has the
        // key; otherwise the menu keeps its own colours.
        if (r.Read("segmentColors", colors)) {
            std::vector<hd::Color> palette;
            for (const std::string& c : colors) palette.push_back(ParseRgb(c, r));
            menu.setSegmentColors(std::move(palette));
        }
    });
    registry.Register<Menu_NewGimmick>("Menu_NewGimmick", [](Menu_NewGimmick& menu, hd::LayoutReader& r) {
        NUK::ReadMenuBase(menu, r);
        // White stands in for a colour the layout leaves out, as the menu is given both in any
        // case.
        hd::Color normal = hd::Color::white(), unlocked = hd::Color::white();
        r.Read("gaugeDefaultColor", normal);
        r.Read("gaugeUnlockColor", unlocked);
        menu.setGaugeColors(normal, unlocked);
    });
    RegisterMenu<Menu_Chest>("Menu_Chest");
    RegisterMenu<Menu_GiftBox>("Menu_GiftBox");
    RegisterMenu<Menu_ComeBack>("Menu_ComeBack");
    // No reader is passed for these widgets; a chest, for one, binds its children in its own
    // Initialize.
    registry.Register<Item_PrizeBase>("Item_PrizeBase", nullptr);
    registry.Register<Item_Chest>("Item_Chest", nullptr);
    registry.Register<Item_ChestButton>("Item_ChestButton", nullptr);
    registry.Register<Item_Gift>("Item_Gift", nullptr);
}
