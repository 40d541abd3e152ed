/*
 * Reads and writes the player's values straight through two stores, with no copy held in the
 * object. Name, skin, overall best and experience go to the engine preferences, while followers
 * spent and per-map bests go to BinaryPrefs. Both best-score setters read the stored value first
 * and write only a higher one.
 */
#include "game/progression/PlayerData.h"

#include "engine/core/Math.h"
#include "engine/core/Preferences.h"
#include "game/boot/BinaryPrefs.h"

namespace game {

PlayerData& PlayerData::Instance()
{
    static PlayerData instance;
    return instance;
}

std::string PlayerData::PlayerName() const
{
    std::string name = engine::Preferences::GetString(kNameKey, "Player");
    size_t characters = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        // In UTF-8 a byte of the form 10xxxxxx continues a character, so only lead bytes are
        // counted. The cut falls on the lead byte of the 15th character and never splits one:
        // fourteen two-byte letters keep all 28 bytes.
        const bool continuation = (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80;
        if (!continuation && ++characters > kMaxNameLength) {
            name.resize(i);
            break;
        }
    }
    return name;
}

int PlayerData::PlayerColorIndex() const { return engine::Preferences::GetInt(kSkinIndexKey, 0); }

std::string PlayerData::PlayerColorId() const { return engine::Preferences::GetString(kSkinIdKey, "DEFAULT_1"); }

int PlayerData::BestScore() const { return engine::Preferences::GetInt(kBestScoreKey, 0); }

int PlayerData::XP() const { return engine::Preferences::GetInt(kXpKey, 0); }

double PlayerData::FollowersSpent() const { return BinaryPrefs::GetDouble(kFollowersSpentKey, 0); }

void PlayerData::SetFollowersSpent(double value) { BinaryPrefs::SetDouble(kFollowersSpentKey, value); }

void PlayerData::SetPlayerName(const std::string& name) { engine::Preferences::SetString(kNameKey, name); }

void PlayerData::SetPlayerSkinId(const std::string& id) { engine::Preferences::SetString(kSkinIdKey, id); }

void PlayerData::SetBestScore(int score)
{
    if (score > BestScore())
        engine::Preferences::SetInt(kBestScoreKey, score);
}

void PlayerData::SetPlayerXp(int xp) { engine::Preferences::SetInt(kXpKey, xp); }

void PlayerData::IncrementPlayerXp(int inc) { SetPlayerXp(engine::SaturatingAdd(XP(), inc)); }

void PlayerData::SetBestScoreForMap(const std::string& mapName, int score)
{
    // A map with no stored best reads as 0, so a score of 0 or less leaves no entry for it.
    if (score > BestScoreForMap(mapName))
        BinaryPrefs::SetInt(kBestScoreKey + mapName, score);
}

int PlayerData::BestScoreForMap(const std::string& mapName) const
{
    return BinaryPrefs::GetInt(kBestScoreKey + mapName, 0);
}

std::string PlayerData::GetBestScoreForMap(const std::string& mapName) const
{
    return std::to_string(BestScoreForMap(mapName));
}

} // namespace game
