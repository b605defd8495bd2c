#pragma once
#include <array>
#include <string_view>

#include "framework/fade/FadeBase.h"
#include "framework/part/Singleton.h"
#include "platform/core/Ref.h"

namespace NUK {

/// Holds one screen cover per kind and runs them as routines.
class FadeManager : public Singleton<FadeManager> {
public:
    static constexpr std::string_view kFullName = "NUK.FadeManager";
    enum class eFadeType : int { Color = 0, Tween = 1, Max = 2 };

    /// Activates the cover and covers the screen; the cover stays up. Finishes at once for an empty slot.
    Routine FadeStart(eFadeType fade_type);
    /// Uncovers the screen and deactivates the cover.
    Routine FadeEnd(eFadeType fade_type);
    /// Any cover active and enabled: the screen is covered or being covered or uncovered.
    bool IsFade() const;
    bool IsFade(eFadeType fade_type) const;
    /// The first slot whose cover is active and enabled, or Max.
    eFadeType GetFadeType() const;

    void AddFade(eFadeType fade_type, FadeBase* fade);
    void RemoveFade(eFadeType fade_type);
    template <class T>
    T* GetFade(eFadeType fade_type) const {
        return dynamic_cast<T*>(Slot(fade_type));
    }

private:
    FadeBase* Slot(eFadeType fade_type) const;

    std::array<hd::Ref<FadeBase>, static_cast<size_t>(eFadeType::Max)> _fades;
};

}  // namespace NUK
