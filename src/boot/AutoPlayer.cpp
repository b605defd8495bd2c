#include "boot/AutoPlayer.h"

#include "framework/menu/MenuBase.h"
#include "platform/app/EventLog.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {

// A person reads a dialog for a moment before tapping, and lifts the finger before the next one.
constexpr int kMinReactionFrames = 12;
constexpr int kMaxReactionFrames = 30;
constexpr int kCooldownFrames = 20;

std::string_view BaseName(std::string_view name) {
    if (name.ends_with("(Clone)")) name.remove_suffix(7);
    return name;
}

}  // namespace

AutoPlayer::AutoPlayer(uint32_t seed)
    : _script(std::make_shared<hd::ScriptedInput>()), _random(seed ^ 0x5eedb07u) {
    hd::Input::AddSource(_script);
}

AutoPlayer::~AutoPlayer() {
    hd::Input::RemoveSource(_script);
}

const std::vector<AutoPlayer::Choice>& AutoPlayer::Choices() {
    static const std::vector<Choice> choices = {
        {"Canvas_Error", {"Window/OK"}},
        {"Canvas_Common", {"Window/OnlyOk/OK", "Window/YesBack/Yes"}},
        {"Canvas_Policy", {"Window/Buttons/OK"}},
        {"Canvas_AppReview", {"Window/Buttons/Close"}},
        {"Canvas_License", {"Window/Close"}},
        {"Canvas_LevelUpDialog", {"Window/Buttons/Video"}},
        {"Canvas_NewSkin", {"Window/Buttons/Get"}},
        {"Canvas_SkinList", {"Back"}},
        // The reward screens: videos where they only add (a refused one ends the visit), else
        // the plain way on, so an offline run never asks for a video again and again.
        {"Canvas_ComeBack", {"Window/Buttons/Next"}},
        {"Canvas_NewGimmick", {"Window/Buttons/Next"}},
        {"Canvas_Chest",
         {"Window/Buttons/Next", "Window/Buttons/Get", "Window/Chests/Chest0/Closed",
          "Window/Chests/Chest1/Closed", "Window/Chests/Chest2/Closed"}},
        {"Canvas_GiftBox", {"Window/Buttons/GetFirst", "Window/Buttons/NextButton", "Window/Buttons/Next"}},
    };
    return choices;
}

bool AutoPlayer::FindTarget(hd::Vector2& centre, std::string& what) const {
    const std::vector<hd::Canvas*> canvases = hd::Canvas::ActiveRootCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        hd::GameObject* go = (*it)->gameObject();
        const auto* menu = go->GetComponent<NUK::MenuBase>();
        if (!menu) continue;
        // A screen still moving is watched, not touched, as are the ones beneath it.
        if (menu->isOpening() || menu->isClosing() || menu->IsBlockInput()) return false;
        const std::string_view name = BaseName(go->name());
        for (const Choice& choice : Choices()) {
            if (choice.canvas != name) continue;
            for (const std::string& path : choice.buttons) {
                hd::Transform* t = go->transform()->Find(path);
                auto* rt = dynamic_cast<hd::RectTransform*>(t);
                if (!rt || !rt->gameObject()->activeInHierarchy()) continue;
                const auto corners = rt->GetWorldCorners();
                centre = {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
                what = std::string(name) + "/" + path;
                return true;
            }
        }
    }
    return false;
}

void AutoPlayer::Update() {
    if (_cooldown > 0) {
        --_cooldown;
        return;
    }
    hd::Vector2 centre;
    std::string what;
    if (!FindTarget(centre, what)) {
        _wait_frames = -1;
        return;
    }
    if (_wait_frames < 0) _wait_frames = _random.Range(kMinReactionFrames, kMaxReactionFrames + 1);
    if (_wait_frames-- > 0) return;
    // The touch lands in the next frame, seen by the event system like any other.
    _script->Tap(hd::Time::frameCount() + 1, centre);
    hd::EventLog::Emit("autoplay", {{"tap", what}, {"x", centre.x}, {"y", centre.y}});
    ++_taps;
    _wait_frames = -1;
    _cooldown = kCooldownFrames;
}
