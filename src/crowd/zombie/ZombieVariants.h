#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/Result.h"
#include "platform/math/Color.h"

/// The zombie's colour looks as the art file lists them ({"rig": path, "variants": [{"name",
/// "colors": {slot: "#RRGGBB"}}]}): the crowd draws one look per zombie, the showcase shows each.
struct ZombieVariants {
    static constexpr std::string_view kPath = "anim/ZombieVariants.json";

    /// One look: material slot name -> colour; slots it leaves out keep the part's colour.
    struct Variant {
        std::string name;
        std::map<std::string, hd::Color> colors;
    };
    std::string rig;
    std::vector<Variant> variants;

    /// Reads the file at `path` under the assets folder; the error names the file, the JSON pointer
    /// of the bad value and the problem. At least one look is required.
    static hd::Result<ZombieVariants> Load(std::string_view path = kPath);
    static hd::Result<ZombieVariants> Parse(std::string_view text, std::string_view source_name);
    /// The colours of every look, in file order.
    std::vector<std::map<std::string, hd::Color>> Looks() const;
};
