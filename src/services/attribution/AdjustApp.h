#pragma once

/// Reports level progress to the attribution log as events: each stage's entry token when the
/// stage is first entered and its exit token when it is first left, once per installation.
/// Skipped stages are caught up in one go. The tracking marks of the welcome-back record are
/// written only after the log holds the tokens, so a crash between the two neither loses a token
/// nor sends one twice; a failed log write leaves the marks alone and is retried by the next call.
class AdjustApp {
public:
    /// A level starts (the level driver). The stage comes from the progress record; the argument
    /// is not used.
    static void TrackStageIn(int stage, bool is_bonus);
    /// The title screen opens, before a cleared level advances the stage. Only a title opened
    /// after a level of this run was entered reports the exit: at application start no stage
    /// has been left.
    static void TrackStageOut(int stage, bool is_bonus);
    /// Has no effect.
    static void TrackLevel(int /*cleared_level*/) {}
    /// Whether a level was entered in this run.
    static bool levelEnteredThisRun() { return s_level_entered; }
    /// Forgets that a level was entered in this run (a new run in tests; also a process reset).
    static void ResetRun() { s_level_entered = false; }

private:
    static inline bool s_level_entered = false;
};
