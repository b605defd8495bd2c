#pragma once
#include <string>
#include <vector>

#include "platform/app/AppOptions.h"

namespace hd {

/// Parses the game's switches.
class CommandLine {
public:
    enum class eResult { Run, Help, Error };
    /// On Error, `error` says what was wrong.
    static eResult Parse(const std::vector<std::string>& args, AppOptions& options, std::string& error);
    static std::string Usage(const std::string& program);
};

}  // namespace hd
