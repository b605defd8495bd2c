// JSON tables: every table class decodes any text without harm.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/masterdata/MasterDataCodec.h"
#include "data/masterdata/MasterData_BonusLevelData.h"
#include "data/masterdata/MasterData_ComebackCoinParameter.h"
#include "data/masterdata/MasterData_DailySpin.h"
#include "data/masterdata/MasterData_Gimmick.h"
#include "data/masterdata/MasterData_NpcData.h"
#include "data/masterdata/MasterData_ParameterPower.h"
#include "data/masterdata/MasterData_ParameterSpeed.h"
#include "data/masterdata/MasterData_ParameterTechnique.h"
#include "data/masterdata/MasterData_Skin.h"
#include "data/masterdata/MasterData_SkinAdsCountStep.h"
#include "data/masterdata/MasterData_SkinCoinGachaStep.h"
#include "data/masterdata/MasterData_StageData.h"

namespace {
// One input is decoded as JSON once for each table class: the fold over the comma operator in
// DecodeAll expands to one DecodeJson call per type, in the order of the list. The results are
// discarded, so a rejected input is fine and only a crash or an escaping exception counts as a
// failure.
template <class... T>
void DecodeAll(std::string_view text) {
    ((void)masterdata_codec::DecodeJson<T>(text), ...);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A table class is covered only when it is named in this list. The view has no terminating
    // zero, so decoding has to stay within size.
    DecodeAll<MasterData_DailySpin, MasterData_Skin, MasterData_SkinAdsCountStep, MasterData_SkinCoinGachaStep,
              MasterData_Gimmick, MasterData_ComebackCoinParameter, MasterData_ParameterSpeed, MasterData_ParameterPower,
              MasterData_ParameterTechnique, MasterData_StageData, MasterData_BonusLevelData, MasterData_NpcData>(
        std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
