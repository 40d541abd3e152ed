// libFuzzer target for the save-file reader and the key/file-name mapping. Built and run by
// run-save-fuzzer.sh. Besides "never crash", it checks that whatever the reader accepts is written back in a
// form the reader accepts again and that writes the same bytes, and that file names decode to keys that
// encode back to the same name.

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

    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (text.find('/') == std::string_view::npos) {
        if (std::optional<std::string> key = BinaryPrefs::KeyForFileName(text))
            if (BinaryPrefs::FileNameForKey(*key) != text)
                std::abort();
    }
    std::string name = BinaryPrefs::FileNameForKey(text);
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos ||
        BinaryPrefs::KeyForFileName(name) != std::string(text))
        std::abort();
    return 0;
}
