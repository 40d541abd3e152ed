/*
 * Turns frame time, a remote-configuration payload and a presenter into a working SDK on one
 * machine. Tick first counts out the start-up delay, then loads the payload, wakes the
 * subscribers, and from then on advances the open ad. The payload fills both the raw sections
 * handed out by type name and the ad rules in _ads. A show request is checked against those rules,
 * becomes _currentAd, and returns through OnAdFinished, which updates the shared state before the
 * caller's callback runs. No ad opens until initialisation has finished and a presenter is set.
 */
#include "game/services/LocalNimbraSdk.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/FileRead.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Paths.h"
#include "game/services/IAdPresenter.h"

namespace game {
namespace fs = std::filesystem;
namespace {

// Indented by two spaces for files. Bytes that are not valid UTF-8 become replacement characters;
// nlohmann's default would throw from dump instead.
std::string DumpSafe(const nlohmann::json& j)
{
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A failure is logged here, so callers may drop the result, as WriteStorage and WriteCrashKeys do:
// the values in memory stay in use and the next write tries again.
bool WriteJson(const fs::path& file, const nlohmann::json& j)
{
    const std::string text = DumpSafe(j) + "\n";
    if (engine::WriteFileAtomically(file, text.data(), text.size()))
        return true;
    engine::Log::Error("[Nimbra] cannot write " + file.string() + "; the previous copy is kept.");
    return false;
}

// The payload a file holds, or nothing with the fault in words that follow the file's name.
std::optional<nlohmann::json> ReadPayload(const fs::path& file, std::string& fault)
{
    std::string text;
    // The problem converts to true when the read failed, and a file over the size cap counts as a
    // failure too, so no oversized text reaches the parser.
    if (const engine::FileProblem problem = engine::ReadFileCapped(file, LocalNimbraSdk::kMaxRemoteConfigBytes, text)) {
        fault = problem.what;
        return std::nullopt;
    }
    std::string why;
    std::optional<nlohmann::json> payload = engine::ParseJson(text, why);
    if (!payload)
        fault = "is not valid JSON (" + why + ")";
    else if (!payload->is_object())
        fault = std::string("is a JSON ") + payload->type_name() + ", not an object with one member per record type";
    else
        return payload;
    // Both faults above, bad JSON and a payload that is not an object, end here with fault filled
    // in.
    return std::nullopt;
}

} // namespace

LocalNimbraSdk::LocalNimbraSdk(LocalNimbraSdkSettings settings)
    : _settings(settings), _analytics({}, settings.analyticsMaxBytes)
{
}

LocalNimbraSdk::~LocalNimbraSdk()
{
    // A presenter may still hold the ad; it must not call back into an SDK that is gone.
    if (_currentAd)
        _currentAd->Abandon();
}

fs::path LocalNimbraSdk::RemoteConfigCachePath() { return engine::Paths::DataDir() / kRemoteConfigFileName; }

fs::path LocalNimbraSdk::ShippedRemoteConfigPath() { return engine::Paths::AssetsDir() / kRemoteConfigFileName; }

// Writes the file only. The running payload stays as it is until LoadPayload next reads the cache,
// normally at the next start.
bool LocalNimbraSdk::CacheRemoteConfig(const nlohmann::json& payload)
{
    return WriteJson(RemoteConfigCachePath(), payload);
}

// Before initialisation the path is just remembered, because FinishInitialization loads it;
// afterwards it takes effect at once. A payload given to SetRemoteConfig still wins over the file.
void LocalNimbraSdk::SetRemoteConfigFile(fs::path file)
{
    _configFile = std::move(file);
    if (_initialized)
        LoadPayload();
}

void LocalNimbraSdk::SetRemoteConfig(nlohmann::json payload)
{
    _configOverride = std::move(payload);
    if (_initialized)
        LoadPayload();
}

void LocalNimbraSdk::Tick(float realDelta)
{
    // The clock never runs backwards, and it also counts the time spent initialising. It moves
    // before the ad is advanced, so an ad that closes in this frame is stamped with this frame's
    // time.
    if (realDelta > 0)
        _clock += realDelta;
    if (!_initialized) {
        _initElapsed += realDelta > 0 ? realDelta : 0;
        // With a delay of 0 the first Tick initialises even when its delta is 0, since 0 >= 0.
        if (_initElapsed >= _settings.initDelaySeconds)
            FinishInitialization();
        return;
    }
    RunInitSubscribers(); // late subscribers
    if (_currentAd)
        _currentAd->Advance(realDelta);
    RefreshRewardedLoaded();
}

void LocalNimbraSdk::FinishInitialization()
{
    // The payload has to be in place before the flag is set and the subscribers run, as they may
    // read configuration sections straight from their callback.
    LoadPayload();
    _initialized = true;
    engine::Log::Info("[Nimbra] initialised");
    RunInitSubscribers();
    RefreshRewardedLoaded();
}

// An id of 0 marks an entry as spent. Entries are only marked during the loop and erased after it,
// so indices hold still while callbacks run. The size is read again on each turn, so a subscriber
// added by a callback runs in the same pass.
void LocalNimbraSdk::RunInitSubscribers()
{
    if (!_initialized)
        return;
    // By index: a callback may subscribe or unsubscribe others.
    for (size_t i = 0; i < _initSubscribers.size(); ++i) {
        if (_initSubscribers[i].id == 0)
            continue;
        _initSubscribers[i].id = 0; // once
        // Moved to a local first: a callback that subscribes can make the vector reallocate, which
        // would destroy a function still running inside it.
        InitCallback callback = std::move(_initSubscribers[i].callback);
        if (callback)
            callback(_initResult);
    }
    std::erase_if(_initSubscribers, [](const InitSubscriber& s) { return s.id == 0; });
}

INimbraSdk::SubscriptionId LocalNimbraSdk::SubscribeOnInitFinishedEvent(InitCallback callback)
{
    _initSubscribers.push_back({++_nextInitId, std::move(callback)});
    return _nextInitId;
}

void LocalNimbraSdk::UnSubscribeOnInitFinishedEvent(SubscriptionId id)
{
    // Marked, not erased, because this may be called from a callback while RunInitSubscribers is
    // walking the list. The next pass removes the entry.
    for (auto& s : _initSubscribers)
        if (s.id == id)
            s.id = 0;
}

// Sources in order of precedence: the runner's override, the chosen file, the cached payload, the
// shipped payload, and last an empty object. Each path ends in one ApplyPayload call, so a reload
// never leaves the previous payload in force.
void LocalNimbraSdk::LoadPayload()
{
    if (_configOverride) {
        // Passed as a copy, so the override is still there for a later load.
        ApplyPayload(*_configOverride, "remote configuration set by the runner");
        return;
    }
    std::string fault;
    if (_configFile) {
        if (std::optional<nlohmann::json> payload = ReadPayload(*_configFile, fault)) {
            ApplyPayload(std::move(*payload), _configFile->string());
            return;
        }
        engine::Log::Error("[Nimbra] remote configuration " + _configFile->string() + " " + fault +
                           "; every configuration record keeps its defaults.");
        // A chosen file that cannot be used does not fall back to the cache or the shipped
        // payload; the records get their defaults.
        ApplyPayload(nlohmann::json::object(), _configFile->string());
        return;
    }

    const fs::path cache = RemoteConfigCachePath();
    const fs::path shipped = ShippedRemoteConfigPath();
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link at the cache path counts as present
    // and is set aside below instead of passing for a missing cache.
    if (fs::symlink_status(cache, ec).type() == fs::file_type::not_found) {
        // Without a cached payload of its own, the game gets the configuration it ships with, as a player would
        // get the publisher's live one.
        engine::Log::Info("[Nimbra] no cached remote configuration (" + cache.string() + "); serving " +
                          shipped.string() + ".");
    } else if (std::optional<nlohmann::json> payload = ReadPayload(cache, fault)) {
        ApplyPayload(std::move(*payload), cache.string());
        return;
    } else {
        // A damaged cache would switch every feature off at every start: it is moved out of the way (a link
        // or a FIFO as it is) and the shipped payload stands in until a good one is cached.
        fs::path aside = cache;
        aside += ".corrupt";
        // Clears an earlier set-aside copy, so only the latest is kept. The rename then overwrites
        // ec, so the message below reports the rename alone.
        fs::remove(aside, ec);
        fs::rename(cache, aside, ec);
        engine::Log::Error("[Nimbra] cached remote configuration " + cache.string() + " " + fault +
                           (ec ? "; it could not be set aside as " + aside.string() + " (" + ec.message() + ")"
                               : "; set aside as " + aside.string()) +
                           "; serving " + shipped.string() + ".");
    }

    if (fs::symlink_status(shipped, ec).type() == fs::file_type::not_found) {
        engine::Log::Info("[Nimbra] no shipped remote configuration (" + shipped.string() +
                          "); every configuration record keeps its defaults.");
        ApplyPayload(nlohmann::json::object(), shipped.string());
    } else if (std::optional<nlohmann::json> payload = ReadPayload(shipped, fault)) {
        ApplyPayload(std::move(*payload), shipped.string());
    } else {
        engine::Log::Error("[Nimbra] shipped remote configuration " + shipped.string() + " " + fault +
                           "; every configuration record keeps its defaults.");
        ApplyPayload(nlohmann::json::object(), shipped.string());
    }
}

void LocalNimbraSdk::ApplyPayload(nlohmann::json payload, const std::string& source)
{
    // Payloads read from files were already checked by ReadPayload; this catches an override of
    // another JSON type.
    if (!payload.is_object()) {
        engine::Log::Error("[Nimbra] remote configuration " + source + " is a JSON " + payload.type_name() +
                           ", expected an object with one member per record type; every configuration record "
                           "keeps its defaults.");
        payload = nlohmann::json::object();
    }
    _payload = std::move(payload);
    // Back to defaults first, or ad settings from the previous payload would survive wherever the
    // new one leaves them out.
    _ads = NimbraAdsConfig{};
    if (auto it = _payload.find(std::string(NimbraAdsConfig::kTypeName)); it != _payload.end())
        ApplyConfigJson(*it, _ads, source);
}

const nlohmann::json* LocalNimbraSdk::RemoteConfigSection(std::string_view typeName) const
{
    if (!_initialized)
        return nullptr; // before initialisation every record reads its defaults
    // The pointer leads into _payload, so it must not be kept across SetRemoteConfig or
    // SetRemoteConfigFile, which replace the payload.
    auto it = _payload.find(std::string(typeName));
    return it == _payload.end() ? nullptr : &*it;
}

void LocalNimbraSdk::OnGameStarted(const std::string& levelNumber, const NimbraProperties& properties,
                                   const NimbraProperties& contextProperties)
{
    // Frozen for the whole game: OnGameFinished raises the stored count, but an interstitial shown
    // right after the game is still judged by the count at its start.
    _gamesBeforeThisOne = GetGameCount();
    _interstitialsThisGame = 0;
    nlohmann::json extra = {{"level", levelNumber}};
    if (!contextProperties.is_null())
        extra["context"] = contextProperties;
    _analytics.Append("game_started", properties, extra);
}

void LocalNimbraSdk::OnGameInteractable() { _analytics.Append("game_interactable", nullptr); }

void LocalNimbraSdk::OnGameFinished(bool levelComplete, float score, const std::string& levelNumber,
                                    const NimbraProperties& properties, const NimbraProperties& contextProperties)
{
    // Counted and saved before the event is built, so the gameCount in the log line includes the
    // game that just finished.
    SetGameCount(engine::SaturatingAdd(GetGameCount(), 1));
    nlohmann::json extra = {
        {"level", levelNumber}, {"levelComplete", levelComplete}, {"score", score}, {"gameCount", GetGameCount()}};
    if (!contextProperties.is_null())
        extra["context"] = contextProperties;
    _analytics.Append("game_finished", properties, extra);
}

void LocalNimbraSdk::TrackCustomEvent(const std::string& eventName, const NimbraProperties& properties,
                                      const std::optional<std::string>& eventType,
                                      const std::optional<std::vector<AnalyticsProvider>>& providers,
                                      const NimbraProperties& contextProperties)
{
    nlohmann::json extra = nlohmann::json::object();
    if (eventType)
        extra["eventType"] = *eventType;
    // No provider list leaves the member out, while an empty list is logged as an empty array, so
    // the two can be told apart in the log.
    if (providers) {
        nlohmann::json list = nlohmann::json::array();
        for (AnalyticsProvider p : *providers)
            list.push_back(ToString(p));
        extra["providers"] = std::move(list);
    }
    if (!contextProperties.is_null())
        extra["context"] = contextProperties;
    _analytics.Append(eventName, properties, extra);
}

int LocalNimbraSdk::GetGameCount() const
{
    LoadStorage();
    return *_gameCount;
}

// Play time across runs: the total saved by earlier runs plus this run's clock. With 100 saved and
// 30 s on the clock it is 130.
double LocalNimbraSdk::PlaySeconds() const
{
    LoadStorage();
    return _savedPlaySeconds + _clock;
}

// Reads the storage file once, on first use; a filled _gameCount is the sign that it has been
// done. It is set to 0 before reading, so a missing or damaged file is not read again on every
// call.
void LocalNimbraSdk::LoadStorage() const
{
    if (_gameCount)
        return;
    _gameCount = 0;
    const fs::path file = engine::Paths::DataDir() / kStorageFileName;
    std::string text;
    const engine::FileProblem unread = engine::ReadFileCapped(file, 1u << 16, text);
    // A missing file is the normal first run and is not reported; other read failures go on to the
    // error below.
    if (unread.fault == engine::FileFault::Missing)
        return;
    std::string problem;
    std::optional<nlohmann::json> j;
    if (!unread)
        j = engine::ParseJson(text, problem);
    const bool object = j && j->is_object();
    const nlohmann::json* count = object && j->contains("gameCount") ? &(*j)["gameCount"] : nullptr;
    // The range is checked before the conversion to int. A count written as 3.0 is not an integer
    // to nlohmann and is refused as well.
    if (count && count->is_number_integer() && *count >= 0 && *count <= std::numeric_limits<int>::max())
        _gameCount = count->get<int>();
    else
        engine::Log::Error("[Nimbra] " + file.string() +
                           (unread            ? " " + unread.what
                            : problem.empty() ? " has no whole \"gameCount\""
                                              : " is not valid JSON (" + problem + ")") +
                           "; the game count starts again at 0.");
    // The play clock only spaces ads: a missing or odd value starts it again, which at worst shows one sooner.
    auto seconds = [&](const char* key) {
        const nlohmann::json* v = object && j->contains(key) ? &(*j)[key] : nullptr;
        return v && v->is_number() && v->get<double>() >= 0 && v->get<double>() < 1e12 ? v->get<double>() : -1.0;
    };
    _savedPlaySeconds = std::max(0.0, seconds("playSeconds"));
    const double closedAt = seconds("interstitialClosedAt");
    // A close later than the total play time cannot be measured from, so it counts as no close.
    // With playSeconds 500, a close at 480 is kept and 20 s have already passed, while one at 620
    // becomes -1.
    _lastInterstitialClosed = closedAt <= _savedPlaySeconds ? closedAt : -1;
}

void LocalNimbraSdk::SetGameCount(int count)
{
    // Must come before the assignment. A filled _gameCount passes for loaded storage, so the write
    // below would otherwise replace the saved play time and last close with their starting values.
    LoadStorage();
    _gameCount = count < 0 ? 0 : count;
    WriteStorage();
}

void LocalNimbraSdk::WriteStorage() const
{
    LoadStorage();
    // Writes the running total but leaves _savedPlaySeconds alone, so repeated writes do not count
    // the same time twice: with 100 saved, a write at clock 30 stores 130 and one at clock 50
    // stores 150.
    nlohmann::json j{{"gameCount", *_gameCount}, {"playSeconds", PlaySeconds()}};
    if (_lastInterstitialClosed >= 0)
        j["interstitialClosedAt"] = _lastInterstitialClosed;
    WriteJson(engine::Paths::DataDir() / kStorageFileName, j);
}

void LocalNimbraSdk::SetCrashlyticsKey(const std::string& key, const std::string& value)
{
    auto [it, inserted] = _crashKeys.try_emplace(key, value);
    if (!inserted) {
        // An unchanged value returns before the file is written, so setting the same key
        // repeatedly costs no disk access.
        if (it->second == value)
            return;
        it->second = value;
    }
    WriteCrashKeys();
}

void LocalNimbraSdk::WriteCrashKeys() const
{
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [key, value] : _crashKeys)
        j[key] = value;
    WriteJson(engine::Paths::DataDir() / kCrashKeysFileName, j);
}

// lastClosed is a time on this run's _clock, negative for no close yet. With pacing of 30 s and a
// close at 40, a query at 60 gives 20 and is refused; at 70 it gives 30 and is allowed. One open
// ad of either kind blocks the next.
bool LocalNimbraSdk::CanShow(double lastClosed, const AdAvailability& availability, bool ignorePacing) const
{
    if (!_initialized || !_presenter || _currentAd)
        return false;
    return availability.Allows(lastClosed < 0 ? -1.0 : _clock - lastClosed, ignorePacing);
}

bool LocalNimbraSdk::IsRewardedVideoAvailable() const
{
    return CanShow(_lastRewardedClosed, _ads.rewardedVideo, false);
}

// ignoreConditions lifts only the cap per match and the pacing interval. The first-games
// threshold, the reload time and a mode of Never hold regardless.
bool LocalNimbraSdk::CanShowInterstitial(bool ignoreConditions) const
{
    if (!_initialized || !_presenter || _currentAd)
        return false;
    // Inventory: nothing is loaded in a player's first games, and a shown ad takes a while to replace.
    const int gamesBefore = _gamesBeforeThisOne ? *_gamesBeforeThisOne : GetGameCount();
    // With a threshold of 2, a player who has finished one game starts the next with 1 and sees no
    // interstitial, even after it ends and the stored count is 2. The game after that starts with
    // 2 and passes.
    if (gamesBefore < _ads.interstitialAfterGames)
        return false;
    // Measured in play time across runs, unlike rewarded videos. The storage is loaded by now,
    // through GetGameCount here or in OnGameStarted, so the saved close is in place.
    const double sinceLast = _lastInterstitialClosed < 0 ? -1.0 : PlaySeconds() - _lastInterstitialClosed;
    if (sinceLast >= 0 && sinceLast < _ads.interstitialReloadSeconds)
        return false;
    // A cap of 0 or less means no limit per match.
    if (!ignoreConditions && _ads.interstitialsPerMatch > 0 && _interstitialsThisGame >= _ads.interstitialsPerMatch)
        return false;
    return _ads.interstitial.Allows(sinceLast, ignoreConditions);
}

bool LocalNimbraSdk::IsInterstitialAvailable() const { return CanShowInterstitial(false); }

void LocalNimbraSdk::ShowRewardedVideo(std::function<void(bool)> onClosed, const std::string& rewardedType)
{
    if (!IsRewardedVideoAvailable()) {
        engine::Log::Warning("[Nimbra] ShowRewardedVideo(\"" + rewardedType +
                             "\") while no rewarded video is available; it counts as not watched.");
        if (onClosed)
            onClosed(false);
        return;
    }
    _analytics.Append("rewarded_video_shown", nullptr, {{"placement", rewardedType}});
    OpenAd(std::make_shared<HouseAd>(HouseAdKind::RewardedVideo, rewardedType, _ads.rewardedVideoSeconds, 0.0f,
                                     [this, rewardedType, onClosed = std::move(onClosed)](bool watched) {
                                         // Runs before the caller's callback, so by then the ad is
                                         // no longer current and its close is recorded; the
                                         // callback may query or open another ad.
                                         OnAdFinished(HouseAdKind::RewardedVideo, rewardedType, watched);
                                         if (onClosed)
                                             onClosed(watched);
                                     }));
}

void LocalNimbraSdk::ShowInterstitial(std::function<void()> onClosed, bool ignoreConditions,
                                      const std::string& interstitialType)
{
    if (!CanShowInterstitial(ignoreConditions)) {
        // Nothing to show: the flow behind the interstitial goes on at once.
        if (onClosed)
            onClosed();
        return;
    }
    // Counted on opening, before OpenAd, since the ad may resolve inside that call and its
    // callback may ask for another. A skipped interstitial counts as well.
    ++_interstitialsThisGame;
    _analytics.Append("interstitial_shown", nullptr,
                      {{"placement", interstitialType},
                       {"ignoreConditions", ignoreConditions},
                       {"gameCount", GetGameCount()},
                       {"playSeconds", PlaySeconds()}});
    OpenAd(std::make_shared<HouseAd>(HouseAdKind::Interstitial, interstitialType, _ads.interstitialSeconds,
                                     _ads.interstitialSkipSeconds,
                                     [this, interstitialType, onClosed = std::move(onClosed)](bool watched) {
                                         OnAdFinished(HouseAdKind::Interstitial, interstitialType, watched);
                                         if (onClosed)
                                             onClosed();
                                     }));
}

void LocalNimbraSdk::OpenAd(std::shared_ptr<HouseAd> ad)
{
    // Set before Show: a presenter that resolves the ad at once reaches OnAdFinished inside the
    // call, which clears _currentAd. Set afterwards, the finished ad would stay current and block
    // all later ones.
    _currentAd = ad;
    _presenter->Show(ad); // may resolve the ad before returning
}

void LocalNimbraSdk::OnAdFinished(HouseAdKind kind, const std::string& placement, bool watched)
{
    std::shared_ptr<HouseAd> ad = std::move(_currentAd);
    _currentAd.reset();
    if (ad && _presenter)
        _presenter->Hide(*ad);
    if (kind == HouseAdKind::RewardedVideo) {
        // Each kind is stamped on the clock its availability check reads: _clock here, PlaySeconds
        // for interstitials. Only the interstitial time is stored, so rewarded pacing starts
        // afresh with each run.
        _lastRewardedClosed = _clock;
        _analytics.Append("rewarded_video_closed", nullptr, {{"placement", placement}, {"watched", watched}});
    } else {
        _lastInterstitialClosed = PlaySeconds();
        WriteStorage(); // the wait for the next one survives a restart
        _analytics.Append("interstitial_closed", nullptr, {{"placement", placement}, {"playSeconds", PlaySeconds()}});
    }
}

void LocalNimbraSdk::OnRewardedVideoButtonShown(const std::string& rewardedType)
{
    _analytics.Append("rewarded_video_button_shown", nullptr, {{"placement", rewardedType}});
}

INimbraSdk::SubscriptionId LocalNimbraSdk::SubscribeOnRewardedVideoLoaded(std::function<void(bool)> callback)
{
    return _rewardedLoadedEvent.Add(std::move(callback));
}

void LocalNimbraSdk::UnSubscribeOnRewardedVideoLoaded(SubscriptionId id) { _rewardedLoadedEvent.Remove(id); }

void LocalNimbraSdk::RefreshRewardedLoaded()
{
    // A house video is "loaded" whenever it could be shown; subscribers hear each time one becomes ready.
    const bool loaded = IsRewardedVideoAvailable() || (_currentAd && _currentAd->Kind() == HouseAdKind::RewardedVideo);
    // Only a change from not loaded to loaded is announced. A rewarded video on screen counts as
    // loaded, so with a mode of Always its closing announces nothing. Paced at 30 s, the state
    // drops at the close and subscribers are called once the 30 s are over. An open interstitial
    // also drops it until it closes.
    if (loaded == _rewardedLoaded)
        return;
    _rewardedLoaded = loaded;
    if (loaded)
        _rewardedLoadedEvent.Invoke(true);
}

void LocalNimbraSdk::ShowBanner(std::function<void()>)
{
    // No banner exists on this platform, so it is never displayed and its callback never runs.
    engine::Log::Info("[Nimbra] ShowBanner: no banner on this platform");
}

void LocalNimbraSdk::HideBanner() { engine::Log::Info("[Nimbra] HideBanner"); }

void LocalNimbraSdk::ShowCrossPromo(std::function<void(const std::string&)>,
                                    std::function<void(const std::string&)> onFailure)
{
    engine::Log::Info("[Nimbra] ShowCrossPromo: no cross-promotion on this platform");
    // Called before this function returns, not on a later Tick, so the caller must be ready for
    // the answer at once.
    if (onFailure)
        onFailure("no cross-promotion on this platform");
}

void LocalNimbraSdk::HideCrossPromo() { engine::Log::Info("[Nimbra] HideCrossPromo"); }

void LocalNimbraSdk::RequestGdprApplicability(std::function<void(bool)> callback)
{
    // Nothing is collected off the device, so no consent is needed.
    engine::Log::Info("[Nimbra] RequestGdprApplicability: privacy rules do not apply");
    if (callback)
        callback(false);
}

void LocalNimbraSdk::ShowGDPRBanner() { engine::Log::Info("[Nimbra] ShowGDPRBanner: nothing to consent to"); }

void LocalNimbraSdk::ShowGDPRSettings(std::function<void()> onSettingsClosed)
{
    engine::Log::Info("[Nimbra] ShowGDPRSettings: no privacy settings on this platform");
    if (onSettingsClosed)
        onSettingsClosed();
}

} // namespace game
