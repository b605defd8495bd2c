#include "boot/Part_Main.h"

#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"

using NUK::Co;
using NUK::Routine;

Routine Part_Main::Setup(const NUK::PartArguments&) {
    Co::Run(Execute(), Co::eType::Update, gameObject());
    co_return;
}

Routine Part_Main::Execute() { co_return; }

Routine Part_Main::OnTerminate() { co_return; }
