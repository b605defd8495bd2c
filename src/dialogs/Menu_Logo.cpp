/*
 * Plays the start logos one after another, using the colour fade as a curtain: a logo is switched
 * on while the screen is covered, uncovered, held, and covered again before the next. Open runs
 * the whole sequence and then closes the menu itself, so its end tells the caller that the logos
 * are over.
 */
#include "dialogs/Menu_Logo.h"

#include "framework/fade/FadeManager.h"
#include "framework/routine/Coroutine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

using NUK::FadeManager;
using NUK::Routine;

void Menu_Logo::BindChildren() {
    // Called from Initialize and Open; a filled list means the children are already bound and must
    // not be added twice.
    if (!_logo_objects.empty()) return;
    if (hd::Transform* logos = transform()->Find("Logos"))
        for (int i = 0; i < logos->childCount(); ++i)
            _logo_objects.push_back(logos->GetChild(i)->gameObject());
    if (hd::Transform* star = transform()->Find("Star")) _star_object = star->gameObject();
}

Routine Menu_Logo::Initialize() {
    BindChildren();
    co_yield MenuBase::Initialize();
}

Routine Menu_Logo::Open() {
    BindChildren();
    if (_star_object) _star_object->SetActive(true);
    co_yield MenuBase::Open();
    for (size_t i = 0; i < _logo_objects.size(); ++i) {
        // Exactly one logo is left on: with two logos, the second round switches the first off and
        // the second on.
        for (size_t j = 0; j < _logo_objects.size(); ++j)
            if (_logo_objects[j]) _logo_objects[j]->SetActive(i == j);
        FadeManager* fades = FadeManager::IsAvailable() ? FadeManager::instance() : nullptr;
        // Uncovers only when the screen is covered; without a fade manager the logos simply
        // switch.
        if (fades && fades->IsFade()) co_yield fades->FadeEnd(FadeManager::eFadeType::Color);
        // Real time, so the sequence keeps its pace whatever the time scale.
        const float start = hd::Time::realtimeSinceStartup();
        while (hd::Time::realtimeSinceStartup() - start < _wait_time && !hd::Input::anyKey())
            co_yield nullptr;
        if (fades) co_yield fades->FadeStart(FadeManager::eFadeType::Color);
    }
    co_yield Close();
}
