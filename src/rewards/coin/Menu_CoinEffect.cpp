/*
 * Runs bursts of flying coins over a pool of sprites that grows on demand. Each Open call takes
 * idle slots in index order, copying the first sprite when it needs more, and waits for its last
 * coin. Overlapping calls share the pool and a request count, and the call that brings the count
 * to zero closes the screen.
 */
#include "rewards/coin/Menu_CoinEffect.h"

#include "framework/menu/ResourcePack.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/ScopeExit.h"

using NUK::Co;
using NUK::Routine;

Menu_CoinEffect* Menu_CoinEffect::Rent() {
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    return pack ? pack->Rent<Menu_CoinEffect>(kFileName) : nullptr;
}

Routine Menu_CoinEffect::Initialize() {
    co_yield MenuBase::Initialize();
    // A repeated Initialize keeps the pool already built.
    if (!_effect_list.empty()) co_return;
    _effect_list.reserve(kPoolCapacity);
    if (auto* first = hd::BindChild<Item_CoinEffect>(gameObject(), "Coin")) _effect_list.emplace_back(first);
}

// Returns the sprite at index, refilling an emptied slot or appending a new one. The index may be
// at most the current size, since an append lands at the end; Open's upward loop keeps to that.
Item_CoinEffect* Menu_CoinEffect::Slot(int index) {
    if (index < static_cast<int>(_effect_list.size()) && _effect_list[index])
        return _effect_list[index].get();
    hd::GameObject* copy = hd::Instantiate(*_effect_list.front()->gameObject(), transform());
    auto* slot = copy->GetComponent<Item_CoinEffect>();
    if (index < static_cast<int>(_effect_list.size()))
        _effect_list[index] = slot;
    else
        _effect_list.emplace_back(slot);
    return slot;
}

Routine Menu_CoinEffect::Open(hd::Vector3 from, hd::Vector3 to, int coin_num) {
    if (!canFly()) co_return;
    if (_open_count <= 0) co_yield MenuBase::Open();
    ++_open_count;
    // A request stopped half way must not keep the screen up for ever.
    hd::ScopeExit running([self = hd::Ref<Menu_CoinEffect>(this)] {
        if (self) --self->_open_count;
    });
    // A copy for each request, so overlapping bursts do not overwrite each other's end points.
    Item_CoinEffect::PlayParam param = _tunables;
    param.from = from;
    param.to = to;
    Routine last;
    int spawned = 0;
    // canFly is asked again for each coin because frames pass between them and Slot copies the
    // first sprite.
    for (int i = 0; i < kMaxSlots && canFly(); ++i) {
        if (i < slotCount() && _effect_list[i] && _effect_list[i]->isPlaying()) continue;
        last = Co::Run(Slot(i)->Play(param), Co::eType::Update, gameObject());
        // Counted after the launch, so a coin_num of 0 still flies one coin, and 3 stops right
        // after the third.
        if (++spawned >= coin_num) break;
        co_yield nullptr;
    }
    while (Co::IsRun(last)) co_yield nullptr;
    // Lowers the count now, not at scope end, so the test below sees it without this request.
    running.Run();
    if (_open_count <= 0) co_yield MenuBase::Close();
}
