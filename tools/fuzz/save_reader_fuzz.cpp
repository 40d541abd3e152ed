// libFuzzer target for the save-file reader and the key/file-name mapping. Built and run by
// run-save-fuzzer.sh. Besides "never crash", it checks that whatever the reader accepts is written back in a
// form the reader accepts again and that writes the same bytes, that every file name the store reads is found
// under the key it decodes to, and that every key's file name decodes back to the key.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/nrbf/NrbfReader.h"
#include "game/boot/nrbf/NrbfWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace game;
    std::string error;
    std::optional<nrbf::Value> value = nrbf::NrbfReader::Read(std::span(data, size), error);
    if (value) {
        std::vector<uint8_t> written = nrbf::NrbfWriter::Write(*value);
        std::optional<nrbf::Value> again = nrbf::NrbfReader::Read(written, error);
        if (!again)
            std::abort(); // we wrote something we cannot read
        if (nrbf::NrbfWriter::Write(*again) != written)
            std::abort(); // reading our own output changed the value
    } else if (error.empty()) {
        std::abort(); // a refusal must say why
    }

    // A name may stand for a key without being the one this store writes for it (the phone game's "..marluxsave"
    // for ".", an earlier version's "Y%282%29.marluxsave" for "Y(2)"): the store must look for the file under
    // that key, and the key's own name must stand for the key again.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (text.find('/') == std::string_view::npos) {
        if (std::optional<std::string> key = BinaryPrefs::KeyForFileName(text)) {
            const std::vector<std::string> names = BinaryPrefs::FileNamesForKey(*key);
            if (std::find(names.begin(), names.end(), text) == names.end())
                std::abort();
            if (names.front() != BinaryPrefs::FileNameForKey(*key) ||
                BinaryPrefs::KeyForFileName(names.front()) != *key)
                std::abort();
        }
    }
    std::string name = BinaryPrefs::FileNameForKey(text);
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos ||
        BinaryPrefs::KeyForFileName(name) != std::string(text))
        std::abort();
    return 0;
}
