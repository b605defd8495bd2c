// NRBF streams: the reader, the graph walk and the table decoding on top of them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/masterdata/MasterDataCodec.h"
#include "data/masterdata/MasterData_DailySpin.h"
#include "data/masterdata/MasterData_StageData.h"
#include "platform/io/Nrbf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto doc = hd::nrbf::Read(bytes);
    if (doc) (void)doc.value().ToJson();
    (void)masterdata_codec::DecodeBinary<MasterData_StageData>(bytes);
    (void)masterdata_codec::DecodeBinary<MasterData_DailySpin>(bytes);
    return 0;
}
