#pragma once
// Where files live: the user's data folder (saves, preferences, caches, logs) and the shipped assets.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Paths {
public:
    /// The user's data folder: an override when one is set, else $XDG_DATA_HOME/throng, else
    /// ~/.local/share/throng (the same folder SDL's pref path gives on Linux). Created on first use.
    static std::filesystem::path DataDir();
    /// Points the data folder elsewhere (tests, --data-dir). An empty path restores the default.
    static void SetDataDirOverride(const std::filesystem::path& dir);
    /// The assets folder: $THRONG_ASSETS when set, else the one this build was configured with.
    static std::filesystem::path AssetsDir();
    static void SetAssetsDir(const std::filesystem::path& dir);
};

/// Writes a file so that a crash or a full disk never leaves it half written: the bytes go to a temporary
/// file of this write's own in the same folder ("NAME.<pid>.<n>.tmp", so writers running at once never share
/// one), are flushed, the temporary is renamed over the target and the folder is flushed. Returns false with
/// errno set when something fails; the target then holds its old bytes, or the new ones when only the last
/// flush of the folder failed.
bool WriteFileAtomically(const std::filesystem::path& target, const void* data, size_t size);
/// When name is a temporary of WriteFileAtomically ("NAME.<pid>.<n>.tmp") whose writing process is gone (a save
/// killed before its rename), the NAME it was written for; nothing for any other name, and for a temporary of a
/// live process (a write in progress, this process's own included). A NAME cut short to fit is not recognised.
std::optional<std::string> LeftoverTemporaryTarget(std::string_view name);
/// Reads a whole regular file, refusing ones larger than maxBytes. Returns false when it cannot; ReadFileCapped
/// (FileRead.h) says why.
bool ReadWholeFile(const std::filesystem::path& file, std::string& out, size_t maxBytes = 64u << 20);

} // namespace engine
