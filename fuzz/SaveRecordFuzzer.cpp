// Save records: any decrypted text either parses into a record or fails; a record that parsed
// (and was repaired as after a load) writes text that reads back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "data/save/SaveDataBase.h"
#include "data/save/SystemSaveData.h"
#include "data/save/WelcomeBackSaveData.h"

namespace {

template <class T>
void ParseAndRewrite(hd::ByteSpan text) {
    for (bool is_override : {false, true}) {
        T record;
        if (!SaveDataBase::FromBytes(text, record, is_override)) continue;
        if constexpr (requires { record.OnLoaded(); }) record.OnLoaded();
        const hd::Bytes written = record.ToBytes();
        T again;
        if (!SaveDataBase::FromBytes(written, again, false) || again.ToBytes() != written) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const hd::ByteSpan text(data, size);
    ParseAndRewrite<SystemSaveData>(text);
    ParseAndRewrite<WelcomeBackSaveData>(text);
    return 0;
}
