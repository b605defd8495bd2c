/*
 * Counts finished levels and quits the application once the limit is reached and the title is
 * fully open.
 */
#include "boot/LevelLimit.h"

#include "level/driver/Menu_InGame.h"
#include "platform/app/Application.h"
#include "platform/app/EventLog.h"
#include "screens/title/Menu_Title.h"

void LevelLimit::Update() {
    if (_quitting) return;
    const Menu_InGame* ingame = Menu_InGame::Rent();
    const bool ended = ingame && ingame->isLevelEnded();
    // Counts the change from running to ended, so a level that stays ended for 100 frames adds 1,
    // not 100.
    if (ended && !_level_ended) ++_played;
    _level_ended = ended;
    if (_played < _levels) return;
    const Menu_Title* title = Menu_Title::Rent();
    if (!title || !title->isOpen() || title->isOpening()) return;
    hd::Application* app = hd::Application::current();
    if (!app) return;
    _quitting = true;
    hd::EventLog::Emit("levels_played", {{"count", _played}});
    app->Quit();
}
