#pragma once
#include <array>
#include <memory>
#include <vector>

#include "framework/part/Singleton.h"
#include "framework/routine/MiniCoroutine.h"

namespace NUK {

/// The routine scheduler: one run list per update kind, each stepped once per pass of its phase.
class CoroutineManager final : public Singleton<CoroutineManager> {
public:
    static constexpr std::string_view kFullName = "NUK.CoroutineManager";

    enum class eType : int { Update = 0, LateUpdate = 1, FixedUpdate = 2, Max = 3 };

    /// While true none of the lists is stepped.
    bool isPause = false;

    Routine Run(const Routine& routine, eType type, hd::GameObject* game_object);
    bool End(Routine& routine, eType type);
    /// Running in any list (searched in kind order).
    bool IsRun(const Routine& routine) const;
    bool IsRun(const Routine& routine, eType type) const;
    /// Every slot of that list, empty ones included (for inspection).
    std::vector<Routine> GetCoroutines(eType type) const;
    std::vector<Routine> GetCoroutines() const;
    int totalRunNum() const;
    int RunNum(eType type) const { return List(type).runNum(); }

    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

private:
    MiniCoroutine& List(eType type) { return *_coroutines[static_cast<int>(type)]; }
    const MiniCoroutine& List(eType type) const { return *_coroutines[static_cast<int>(type)]; }

    // Created with the scheduler so that Run works before its first Awake (an inactive object).
    std::array<std::unique_ptr<MiniCoroutine>, 3> _coroutines{std::make_unique<MiniCoroutine>(512),
                                                                std::make_unique<MiniCoroutine>(8),
                                                                std::make_unique<MiniCoroutine>(8)};
};

}  // namespace NUK
