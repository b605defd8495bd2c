// Message files: parse any text, then fill the placeholders of every message parsed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/message/ControlCodeStore.h"
#include "framework/message/MessageManager.h"

// All messages of one input share a single store that is not reset between them, so a later
// message is replaced with the entries of earlier ones still around.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    absl::flat_hash_map<int, std::string> table;
    NUK::MessageManager::ConvertMessageData(std::string_view(reinterpret_cast<const char*>(data), size), table);
    NUK::ControlCodeStore store;
    for (const auto& [id, text] : table) {
        store.Add(0, text);
        // Folds the id into -999 to 999: 1234 becomes 234, and -5 stays -5.
        store.Add(id % 1000, "[%0000]");
        (void)store.Replace(text, true);
        (void)store.Replace(text, false);
    }
    return 0;
}
