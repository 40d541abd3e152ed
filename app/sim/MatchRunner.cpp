#include "MatchRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sys/resource.h>
#include <unistd.h>

#include "Invariants.h"
#include "ProgressLine.h"
#include "engine/core/FileRead.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Preferences.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/ai/IA.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/config/ConfigReflection.h"
#include "game/config/HalfTimeConfig.h"
#include "game/config/IncrementalSettings.h"
#include "game/config/RemoteAIConfig.h"
#include "game/crowd/MatchView.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/host/GameHost.h"
#include "game/match/GameManager.h"
#include "game/match/IncrementalManager.h"
#include "game/match/LevelMapsManager.h"
#include "game/match/SpawnManager.h"
#include "game/match/TimerManager.h"
#include "game/progression/TimeController.h"
#include "game/services/HeadlessNimbraSdk.h"
#include "game/services/LocalNimbraSdk.h"
#include "game/services/Nimbra.h"
#include "game/skins/Inventory.h"
#include "game/ui/OfferAutopilot.h"
#include "game/ui/UpgradeAutopilot.h"

// Present when a sanitizer runtime is linked in (it replaces malloc); null otherwise.
extern "C" void __sanitizer_purge_allocator() __attribute__((weak));
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace sim {
namespace {

namespace fs = std::filesystem;

// Real seconds the results may take from the end of a match to the reload (banner, rows, offers, count-up).
constexpr double kMaxResultsSeconds = 60;

FrameStats Summarise(std::vector<double> ms)
{
    FrameStats s;
    if (ms.empty())
        return s;
    double sum = 0;
    for (double v : ms)
        sum += v;
    s.mean = sum / double(ms.size());
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<size_t>(q * double(ms.size() - 1) + 0.5))];
    };
    s.p50 = at(0.5);
    s.p99 = at(0.99);
    s.max = ms.back();
    return s;
}

/// One entry of a comma-separated map list, by match number; a single name (or none) for every match.
std::string MapForMatch(const std::string& list, int match)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        if (comma > start)
            names.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return names.empty() ? std::string() : names[static_cast<size_t>(match) % names.size()];
}

/// Reads a remote-configuration payload into `payload`; empty when it is usable, else why not.
std::string ReadConfig(const std::string& file, nlohmann::json& payload)
{
    const std::string name = "--config " + file + ": ";
    std::error_code ec;
    if (!fs::exists(file, ec))
        return name + "no such file";
    if (!fs::is_regular_file(file, ec))
        return name + "not a file";
    std::string text;
    if (const engine::FileProblem problem =
            engine::ReadFileCapped(file, game::LocalNimbraSdk::kMaxRemoteConfigBytes, text))
        return name + problem.what;
    // A parse error, a number beyond the double range or the depth cap: none of it is a payload.
    std::string problem;
    std::optional<nlohmann::json> parsed = engine::ParseJson(text, problem);
    if (!parsed)
        return name + "not a usable JSON payload (" + problem + ")";
    payload = std::move(*parsed);
    if (!payload.is_object())
        return name + "a JSON " + payload.type_name() + ", not an object with one member per record type";
    return {};
}

/// Forwards the engine's log to the sink it replaces while a match plays: a terminal's progress line is taken
/// down before each log line, and the map loader's errors are kept for the run's message.
class MatchLog {
public:
    explicit MatchLog(ProgressLine* progress) : _state(std::make_shared<State>())
    {
        _state->progress = progress;
        // No engine exists yet, so no worker can log while the previous sink is handed over.
        _state->previous = engine::Log::SetSink([state = _state](engine::LogLevel level, std::string_view text) {
            if (state->progress)
                state->progress->Clear();
            if (level == engine::LogLevel::Error && text.starts_with("[MapData]")) {
                std::lock_guard lock(state->mutex);
                state->mapErrors.emplace_back(text);
            }
            state->previous(level, text);
        });
    }
    ~MatchLog() { engine::Log::SetSink(std::move(_state->previous)); }
    MatchLog(const MatchLog&) = delete;
    MatchLog& operator=(const MatchLog&) = delete;

    /// The map loader's first error of this match, with a count of the others; empty when it logged none.
    std::string MapLoaderMessage() const
    {
        std::lock_guard lock(_state->mutex);
        if (_state->mapErrors.empty())
            return {};
        std::string message = _state->mapErrors.front();
        if (_state->mapErrors.size() > 1)
            message += " (and " + std::to_string(_state->mapErrors.size() - 1) + " more faults above)";
        return message;
    }

private:
    struct State {
        std::mutex mutex; // guards mapErrors: workers may log
        engine::LogSink previous;
        ProgressLine* progress = nullptr;
        std::vector<std::string> mapErrors;
    };
    std::shared_ptr<State> _state;
};

/// The balance and the cheapest level the currency can buy, as the home screen would show them now.
void ReadPurse(game::GameManager& match, MatchResult& result)
{
    result.balance = match.Population().PopulationCurrency();
    result.cheapestUpgrade = 0;
    game::IncrementalManager* upgrades = game::IncrementalManager::Instance();
    if (!upgrades)
        return;
    const game::IncrementalSettings& settings = game::Config<game::IncrementalSettings>();
    for (game::Upgrade u :
         {game::Upgrade::Crowd, game::Upgrade::Magnet, game::Upgrade::Katamari, game::Upgrade::Offline}) {
        if (upgrades->IsMaxed(u) || game::IncrementalManager::IsForced(settings, u, upgrades->Level(u)))
            continue;
        const double price = upgrades->CurrentPrice(u);
        if (result.cheapestUpgrade == 0 || price < result.cheapestUpgrade)
            result.cheapestUpgrade = price;
    }
}

} // namespace

MatchRunner::MatchRunner(SimOptions options) : _options(std::move(options))
{
    if (_options.progress && _options.diagnostics)
        _progress =
            std::make_unique<ProgressLine>(_options.diagnostics, ProgressLine::IsTerminal(_options.diagnostics));
}

MatchRunner::~MatchRunner() = default;

std::string MatchRunner::MapListFault(std::string_view list)
{
    const game::MapParameter maps = game::MapParameter::Default();
    std::string names;
    for (const game::MapAsset& asset : maps.MapAssets)
        names += (names.empty() ? "" : ", ") + asset.PrimaryMapId;
    size_t start = 0;
    while (true) {
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string name(list.substr(start, comma - start));
        if (name.empty())
            return "--map: an empty map name in \"" + std::string(list) + "\"; the maps are " + names;
        bool known = false;
        for (const game::MapAsset& asset : maps.MapAssets)
            known = known || asset.CompareId(name);
        if (!known)
            return "--map: there is no map named \"" + name + "\"; the maps are " + names;
        if (comma == list.size())
            return {};
        start = comma + 1;
    }
}

const std::string& MatchRunner::ConfigFault()
{
    if (!_configFault) {
        _configFault.emplace();
        if (!_options.configFile.empty()) {
            nlohmann::json payload;
            *_configFault = ReadConfig(_options.configFile, payload);
            if (_configFault->empty())
                _config = std::move(payload);
        }
    }
    return *_configFault;
}

double MatchRunner::PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // Linux reports kilobytes
}

double MatchRunner::HeapInUseMb()
{
    if (__sanitizer_get_current_allocated_bytes)
        return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
    const struct mallinfo2 info = mallinfo2(); // every arena: chunks in use plus mmapped blocks
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double MatchRunner::CurrentRssMb()
{
    // statm: total and resident pages; getrusage only knows the peak.
    std::ifstream statm("/proc/self/statm");
    long long totalPages = 0, residentPages = 0;
    if (!(statm >> totalPages >> residentPages))
        return 0;
    return static_cast<double>(residentPages) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

MatchResult MatchRunner::PlayMatch(uint64_t seed)
{
    MatchResult result;
    result.seed = seed;
    if (const std::string& fault = ConfigFault(); !fault.empty()) {
        result.error = fault;
        return result;
    }
    const std::string label = _label.empty() ? _options.program + ": match with seed " + std::to_string(seed) : _label;
    if (_progress)
        _progress->Update(label, /*milestone=*/true);
    MatchLog log(_progress.get());

    game::GameHostSettings hostSettings;
    hostSettings.platform.preset = engine::HostPreset::Headless;
    hostSettings.platform.seed = seed;
    hostSettings.platform.fixedStep = 1.0 / _options.fps;
    hostSettings.platform.dataDir = _options.dataDir;
    hostSettings.platform.draw = _options.draw;
    hostSettings.scene.headless = true;
    hostSettings.scene.autopilot = true;
    hostSettings.scene.novicePilot = _options.pilot == "novice";
    result.pilot = _options.pilot;
    hostSettings.scene.populationScale = _options.population;
    hostSettings.scene.mapOverride = MapForMatch(_options.map, _played++);
    hostSettings.overrides.matchSeconds = _options.matchSeconds;
    // The half-time record is built in: a "HalfTimeConfig" section of the run's payload replaces it for the
    // run (before the game scene reads it), so that a run can offer the boost.
    if (_config && _config->is_object() && _config->contains(game::HalfTimeConfig::kTypeName)) {
        game::HalfTimeConfig halfTime;
        game::ApplyConfigJson((*_config)[game::HalfTimeConfig::kTypeName], halfTime, _options.configFile);
        hostSettings.overrides.halfTime = halfTime;
    }
    auto host = game::GameHost::Create(hostSettings);
    // The payload checked once for the run, so a match never falls back to defaults on a file that changed.
    if (_config)
        host->HeadlessSdk()->SetRemoteConfig(*_config);
    engine::Engine* engine = &host->GetEngine();
    game::OfferAutopilot::SetSeed(seed);
    game::OfferAutopilot::Clear();
    game::UpgradeAutopilot::SetSeed(seed);
    game::UpgradeAutopilot::Clear();
    // The time away and the upgrade that pays for it, written as a player's earlier visit would have left them.
    if (_options.awayMinutes > 0)
        game::BinaryPrefs::SetDouble(game::TimeController::kLastLogin,
                                     game::TimeController::SystemLocalNow() - _options.awayMinutes / (24 * 60));
    if (_options.offlineLevel > 0 &&
        game::BinaryPrefs::GetInt(game::GameConstants::OfflineIncrement, 1) < _options.offlineLevel)
        game::BinaryPrefs::SetInt(game::GameConstants::OfflineIncrement, _options.offlineLevel);
    host->Boot();
    // The opponents' difficulty record is built in too: a "RemoteAIConfig" section of the run's payload is
    // laid over it, so that a run can pin the difficulty.
    if (_config && _config->is_object() && _config->contains(game::RemoteAIConfig::kTypeName))
        if (game::RemoteAIConfig* ai = game::ConfigState<game::RemoteAIConfig>())
            game::ApplyConfigJson((*_config)[game::RemoteAIConfig::kTypeName], *ai, _options.configFile);

    InvariantChecker invariants;
    // The start magnet's figures: its seconds as it starts, its grabs while the match runs.
    game::MatchEvents& events = game::MatchView::Events();
    const engine::SubscriptionId magnetStarted =
        events.startMagnetStarted.Add([&result](float seconds) { result.magnetSeconds = seconds; });
    const engine::SubscriptionId magnetGrabbed = events.pedestrianGrabbed.Add([&result] {
        if (const game::GameManager* match = game::GameManager::Instance(); match && match->GameRunning())
            ++result.magnetGrabs;
    });
    std::vector<double> frameMs;
    bool over = false;
    bool ended = false; // the match is over; its results play out until the scene leaves
    int resultsFrames = 0;
    const int maxResultsFrames = static_cast<int>(kMaxResultsSeconds * _options.fps);
    int shownSeconds = -1; // the match second the progress line shows
    const int maxFrames = static_cast<int>((_options.maxMatchSeconds + kMaxResultsSeconds) * _options.fps) + 600;
    auto wallStart = std::chrono::steady_clock::now();
    for (int frame = 0; frame < maxFrames && !over; ++frame) {
        auto t0 = std::chrono::steady_clock::now();
        engine->Step();
        auto t1 = std::chrono::steady_clock::now();
        // A map that does not load leaves the game waiting for it for ever.
        if (game::LevelMapsManager* maps = game::LevelMapsManager::Instance(); maps && !maps->LoadFailure().empty()) {
            const std::string loader = log.MapLoaderMessage();
            result.error = maps->LoadFailure() + (loader.empty() ? "" : ": " + loader);
            break;
        }
        game::GameManager* match = game::GameManager::Instance();
        if (ended) {
            // The results screens, their offers and the leave run as in a window; the reload ends the match.
            if (!match || !match->IsGameOver() || ++resultsFrames >= maxResultsFrames)
                over = true;
            else
                ReadPurse(*match, result);
            continue;
        }
        if (!match)
            continue; // still booting
        if (match->GameRunning() || match->IsGameOver()) {
            const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
            frameMs.push_back(ms);
            if (_options.onFrame)
                _options.onFrame(*engine, ms);
        }
        if (_options.checkInvariants && result.failure.empty() && match->GameRunning()) {
            const bool full = engine->clock().frameCount % std::max(1, _options.checkEvery) == 0;
            if (auto broken = invariants.Check(*engine->scenes().ActiveScene(), engine->clock().frameCount,
                                               engine->clock().deltaTime, full)) {
                result.failure = broken->rule;
                result.failureFrame = broken->frame;
                over = true;
            }
        }
        if (match->IsGameOver()) {
            game::MinionManager* registry = game::MinionManager::Instance();
            for (game::MinionLeader* leader : registry->GetOrderedLeaderList())
                result.ranking.push_back({leader->GetTeamID(), leader->PlayerName, leader->GetTeamSize(),
                                          registry->GetNbKill(leader->GetTeamID()), !leader->IsDead});
            for (int team = 1; team <= registry->GetNbTeam(); ++team)
                result.skins.push_back(game::Inventory::ForTeam(team).Id);
            game::HeadingDecisions headings;
            for (game::MinionLeader* leader : registry->GetOrderedLeaderList())
                if (const game::IA* ai = leader->gameObject().GetComponent<game::IA>())
                    headings += ai->Decisions();
            result.headings = {headings.flee, headings.chase, headings.gather, headings.random};
            game::MinionLeader* player = registry->GetLeader(1);
            result.playerDead = player && player->IsDead;
            result.playerPlace = result.playerDead ? match->GetDeadRanking() : registry->GetPlayerPosition();
            if (game::TimerManager* timer = game::TimerManager::Instance()) {
                result.duration = timer->GetPlayedTime();
                result.extraTimes = timer->ExtraTimesGiven();
            }
            if (game::LevelMapsManager* maps = game::LevelMapsManager::Instance())
                result.map = maps->GetMapName();
            invariants.Check(*engine->scenes().ActiveScene(), engine->clock().frameCount, 0);
            result.bodies = invariants.Bodies();
            ended = true;
        }
        if (_options.trace && frame % 90 == 0 && match->GameRunning())
            if (game::MinionManager* registry = game::MinionManager::Instance())
                if (game::MinionLeader* player = registry->GetLeader(1)) {
                    if (_progress)
                        _progress->Clear();
                    engine::Vec3 p = player->transform().position();
                    std::fprintf(stderr, "trace %d: player (%.1f, %.1f) size %d axes (%.2f, %.2f)\n", frame, p.x, p.z,
                                 player->GetTeamSize(), engine::Input::GetAxis("Horizontal"),
                                 engine::Input::GetAxis("Vertical"));
                }
        if (_progress && match->GameRunning())
            if (game::TimerManager* timer = game::TimerManager::Instance()) {
                // Match time is below the stuck limit here, so the conversion cannot overflow.
                const int seconds = static_cast<int>(std::max(0.0, static_cast<double>(timer->GetPlayedTime())));
                if (seconds != shownSeconds) {
                    shownSeconds = seconds;
                    _progress->Update(label + ": " + std::to_string(seconds) + " s played",
                                      seconds > 0 && seconds % 30 == 0);
                }
            }
    }
    if (!over && !ended && result.failure.empty() && result.error.empty())
        result.failure = "the match did not end within " + std::to_string(_options.maxMatchSeconds) + " match seconds";
    if (ended && !over && result.failure.empty() && result.error.empty())
        result.failure = "the results did not leave within the frames left to the run";
    if (resultsFrames >= maxResultsFrames && result.failure.empty() && result.error.empty())
        result.failure =
            "the results did not leave within " + std::to_string(static_cast<int>(kMaxResultsSeconds)) + " seconds";
    // The tabs' video offers come first: they are met on the home screen, before the match.
    for (const game::OfferAnswer& offer : game::UpgradeAutopilot::Answered())
        result.offers.push_back({offer.offer, offer.answer});
    for (const game::OfferAnswer& offer : game::OfferAutopilot::Answered())
        result.offers.push_back({offer.offer, offer.answer});
    for (const game::UpgradePurchase& bought : game::UpgradeAutopilot::Purchases())
        result.upgrades.push_back({bought.upgrade, bought.level, bought.price, bought.via});
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    result.frames = static_cast<int>(frameMs.size());
    result.frameMs = Summarise(std::move(frameMs));

    // Headless runs save at the end of each match, as a window would on losing focus.
    if (!host->SaveProgress() && result.error.empty())
        result.error =
            "progress could not be saved in " + engine::Paths::DataDir().string() + "; the lines above say why";
    host.reset();
    events.startMagnetStarted.Remove(magnetStarted);
    events.pedestrianGrabbed.Remove(magnetGrabbed);
    if (_progress)
        _progress->Clear();
    result.peakRssMb = PeakRssMb();
    // Freed memory the allocator keeps (glibc's free lists, a sanitizer's quarantine) would make this a high-water
    // mark of the matches so far; handed back first, what remains is what the process still holds.
    if (__sanitizer_purge_allocator)
        __sanitizer_purge_allocator();
    else
        malloc_trim(0);
    result.rssMb = CurrentRssMb();
    result.heapMb = HeapInUseMb();
    return result;
}

void MatchRunner::Print(const MatchResult& r, std::ostream& out, bool json)
{
    if (json) {
        nlohmann::json j;
        j["seed"] = r.seed;
        j["map"] = r.map;
        j["duration"] = r.duration;
        j["extra_times"] = r.extraTimes;
        j["offers"] = nlohmann::json::array();
        for (const OfferResult& o : r.offers)
            j["offers"].push_back({{"offer", o.offer}, {"answer", o.answer}});
        j["upgrades"] = nlohmann::json::array();
        for (const UpgradeResult& u : r.upgrades)
            j["upgrades"].push_back({{"upgrade", u.upgrade}, {"level", u.level}, {"price", u.price}, {"via", u.via}});
        if (r.magnetSeconds > 0)
            j["start_magnet"] = {{"seconds", r.magnetSeconds}, {"grabbed", r.magnetGrabs}};
        j["player_place"] = r.playerPlace;
        j["pilot"] = r.pilot;
        j["balance"] = r.balance;
        j["cheapest_upgrade"] = r.cheapestUpgrade;
        j["ranking"] = nlohmann::json::array();
        for (const TeamResult& t : r.ranking)
            j["ranking"].push_back(
                {{"team", t.team}, {"name", t.name}, {"size", t.size + 1}, {"kills", t.kills}, {"alive", t.alive}});
        j["features"]["skins"] = r.skins;
        j["frame_ms"] = {
            {"mean", r.frameMs.mean}, {"p50", r.frameMs.p50}, {"p99", r.frameMs.p99}, {"max", r.frameMs.max}};
        j["bodies"] = r.bodies;
        j["peak_rss_mb"] = r.peakRssMb;
        j["rss_mb"] = r.rssMb;
        j["heap_mb"] = r.heapMb;
        j["frames"] = r.frames;
        j["wall_seconds"] = r.wallSeconds;
        j["player_dead"] = r.playerDead;
        j["ai_headings"] = {{"flee", r.headings.flee},
                            {"chase", r.headings.chase},
                            {"gather", r.headings.gather},
                            {"random", r.headings.random}};
        if (!r.failure.empty())
            j["failure"] = {{"frame", r.failureFrame}, {"rule", r.failure}};
        if (!r.error.empty())
            j["error"] = r.error;
        out << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return;
    }
    char line[256];
    std::snprintf(line, sizeof line,
                  "Match seed %llu on %s: %.1f match seconds, %d extra time%s, player %s, place %d\n",
                  static_cast<unsigned long long>(r.seed), r.map.c_str(), r.duration, r.extraTimes,
                  r.extraTimes == 1 ? "" : "s", r.playerDead ? "killed" : "alive", r.playerPlace);
    out << line;
    if (!r.offers.empty()) {
        out << "  offers:";
        for (const OfferResult& o : r.offers)
            out << " " << o.offer << "=" << o.answer;
        out << "\n";
    }
    if (!r.upgrades.empty()) {
        out << "  upgrades bought:";
        for (const UpgradeResult& u : r.upgrades)
            out << " " << u.upgrade << " " << u.level << " ("
                << (u.via == "currency" ? std::to_string(static_cast<long long>(u.price)) : u.via) << ")";
        out << "\n";
    }
    if (r.magnetSeconds > 0) {
        std::snprintf(line, sizeof line, "  start magnet: %.0f s, %d pedestrians pulled in\n", r.magnetSeconds,
                      r.magnetGrabs);
        out << line;
    }
    out << "  place  team  name              size  kills  alive\n";
    int place = 1;
    for (const TeamResult& t : r.ranking) {
        std::snprintf(line, sizeof line, "  %5d  %4d  %-16s  %4d  %5d  %s\n", place++, t.team, t.name.c_str(),
                      t.size + 1, t.kills, t.alive ? "yes" : "no");
        out << line;
    }
    std::snprintf(line, sizeof line,
                  "  frame ms: mean %.3f  p50 %.3f  p99 %.3f  max %.3f   (%d frames, %.1fx real time)\n"
                  "  bodies at the end: %d   resident memory: %.1f MB now, %.1f MB peak; heap in use %.2f MB\n",
                  r.frameMs.mean, r.frameMs.p50, r.frameMs.p99, r.frameMs.max, r.frames,
                  r.wallSeconds > 0 ? r.duration / r.wallSeconds : 0.0, r.bodies, r.rssMb, r.peakRssMb, r.heapMb);
    out << line;
    std::snprintf(line, sizeof line, "  opponents' headings: %d flee, %d chase, %d gather, %d random\n",
                  r.headings.flee, r.headings.chase, r.headings.gather, r.headings.random);
    out << line;
    if (!r.failure.empty())
        out << "  INVARIANT BROKEN at frame " << r.failureFrame << ": " << r.failure << "\n";
    if (!r.error.empty())
        out << "  ERROR: " << r.error << "\n";
}

std::string MatchRunner::DataDirFault(const std::string& dir)
{
    // Every call takes an error code: a name too long for the system or a loop of links throws otherwise.
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::error_code typeEc;
    if (fs::is_directory(dir, typeEc))
        return {};
    const std::error_code& why = ec ? ec : typeEc;
    return "--data-dir " + dir + ": not a folder and cannot be made one" + (why ? " (" + why.message() + ")" : "");
}

int MatchRunner::Run(std::ostream& out)
{
    FILE* diagnostics = _options.diagnostics ? _options.diagnostics : stderr;
    auto stop = [&](int code, const std::string& why) {
        std::fprintf(diagnostics, "%s: %s\n", _options.program.c_str(), why.c_str());
        return code;
    };
    // What would make every match fail, or play with defaults in its place, stops the run before the first.
    if (!_options.dataDir.empty()) {
        if (std::string fault = DataDirFault(_options.dataDir); !fault.empty())
            return stop(2, fault);
        engine::Paths::SetDataDirOverride(_options.dataDir);
    }
    if (!_options.map.empty())
        if (std::string fault = MapListFault(_options.map); !fault.empty())
            return stop(2, fault);
    if (const std::string& fault = ConfigFault(); !fault.empty())
        return stop(2, fault);

    for (int i = 0; i < _options.matches; ++i) {
        const uint64_t seed = _options.seed + static_cast<uint64_t>(i);
        _label = _options.program + ": match " + std::to_string(i + 1) + " of " + std::to_string(_options.matches) +
                 " (seed " + std::to_string(seed) + ")";
        MatchResult r = PlayMatch(seed);
        Print(r, out, _options.json);
        out.flush();
        // The first broken rule or failed match is the one worth reading.
        if (!r.error.empty())
            return stop(1, r.error);
        if (!r.failure.empty())
            return stop(1, "frame " + std::to_string(r.failureFrame) + ": " + r.failure);
    }
    return 0;
}

} // namespace sim
