#pragma once
#include "platform/core/Assert.h"

namespace hd {

/// True on the thread that started the process. Main-thread only: the scene graph (objects,
/// components, transforms, scenes, Instantiate and Destroy), the object registry and every Ref,
/// and the physics world outside a batched query. A job body reads and writes its own flat
/// buffers (NativeArray slots, plain structs) and nothing else.
bool IsMainThread();

}  // namespace hd

/// Guards the main-thread-only calls a job must never make; checked in debug builds, where the
/// tests run, and free in release.
#ifdef NDEBUG
#define HD_ASSERT_MAIN_THREAD() ((void)0)
#else
#define HD_ASSERT_MAIN_THREAD() HD_ASSERT(::hd::IsMainThread() && "main-thread only")
#endif
