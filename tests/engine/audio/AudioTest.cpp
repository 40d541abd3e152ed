/*
 * Takes the sound code from the bank's JSON up to playing voices: parsing and its error lines, the
 * distance and pan arithmetic, then the mixer's handles, limits and on/off states. SDL picks its
 * driver from the environment, so the mixer tests set SDL_AUDIODRIVER before Init. Failures are
 * judged by the log: a LogCapture is put in place before the calls under test, and its lines are
 * counted or searched afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/audio/SdlMixerAudio.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/SpatialMix.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

const std::filesystem::path kBank = std::filesystem::path(THRONG_ASSETS_DIR) / "sounds" / "soundbank.json";

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name)
    {
        // getenv returns a pointer into the environment, which setenv may invalidate, so the old
        // value is copied before the new one is set.
        if (const char* old = std::getenv(name))
            _old = old;
        setenv(name, value, 1);
    }
    // An empty _old means the variable was not set at all; it is removed again, since a variable
    // set to "" is not the same as none.
    ~ScopedEnv()
    {
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as the literals passed here
    // do.
    const char* _name;
    std::optional<std::string> _old;
};

TEST(SoundBankTest, ShippedBankLoadsAndEveryFileExists)
{
    LogCapture log;
    SoundBank bank;
    ASSERT_TRUE(bank.Load(kBank));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // Every event the game plays.
    for (const char* name :
         {"ButtonClick", "Whistle", "CollectFollower", "LoseFollower", "KillPlayer",   "KillOpponent",     "Win",
          "TimerTick",   "Upgrade", "UnlockSkin",      "SkinProgress", "KatamariMove", "KatamariActivate", "Propellor",
          "Coin",        "Pop",     "CrowdMurmur",     "Fanfare",      "Kill",         "CountdownTick",    "Error"})
        EXPECT_NE(bank.Find(name), nullptr) << name;
    EXPECT_TRUE(bank.Find("CrowdMurmur")->loop);
    EXPECT_EQ(bank.Find("Pop")->files.size(), 3u);
    for (const SoundEvent& e : bank.Events())
        for (const auto& f : e.files)
            EXPECT_TRUE(std::filesystem::is_regular_file(f)) << f;
}

TEST(SoundBankTest, BadBanksNameTheFileAndTheFieldAndKeepWhatIsUsable)
{
    struct Case {
        const char* text;
        // True says the document had an events object, not that an event survived: {"A": 3} gives
        // true with 0 events.
        bool usable;        // Parse's answer
        const char* logged; // a fragment of the error
        size_t events;      // events kept
    };
    // A bad field costs the field, not the event: volume 7 or loop "yes" still leaves A. An event
    // without files goes alone, so in the third row B remains and the count is 1. 1e400 does not
    // fit a double, which fails the whole document.
    std::vector<Case> cases = {
        {"{\"events\": {\"A\": {\"files\": [\"a.wav\"]", false, "not valid JSON", 0},
        {"[1, 2]", false, "events: expected an object", 0},
        {"{\"events\": {\"A\": {\"files\": []}, \"B\": {\"files\": [\"b.wav\"]}}}", true, "events.A.files", 1},
        {"{\"events\": {\"A\": {\"files\": [\"../../etc/passwd\", \"a.wav\"]}}}", true, "events.A.files[0]", 1},
        {"{\"events\": {\"A\": {\"files\": [\"a.wav\"], \"volume\": 7}}}", true, "events.A.volume", 1},
        {"{\"events\": {\"A\": {\"files\": [\"a.wav\"], \"loop\": \"yes\"}}}", true, "events.A.loop", 1},
        {"{\"events\": {\"A\": 3}}", true, "events.A: expected an object", 0},
        {"{\"events\": {\"A\": {\"files\": [\"a.wav\"], \"volume\": 1e400}}}", false, "number overflow", 0},
    };
    // The brackets balance, so depth is the only fault: 70 arrays inside the root, events and A
    // objects make 73 levels. The string needs its own variable because the case keeps just a
    // pointer to its text.
    const std::string deep =
        "{\"events\": {\"A\": {\"files\": [\"a.wav\"], \"x\": " + std::string(70, '[') + std::string(70, ']') + "}}}";
    cases.push_back({deep.c_str(), false, "nested deeper than 64 levels", 0});
    for (const Case& c : cases) {
        LogCapture log;
        SoundBank bank;
        EXPECT_EQ(bank.Parse(c.text, "bad_bank.json", "/sounds"), c.usable) << c.text;
        EXPECT_TRUE(log.Contains("bad_bank.json")) << c.text;
        EXPECT_TRUE(log.Contains(c.logged)) << c.text;
        EXPECT_EQ(bank.Events().size(), c.events) << c.text;
    }
    LogCapture log;
    SoundBank bank;
    bank.Parse("{\"events\": {\"A\": {\"files\": [\"a.wav\"], \"volume\": -1}}}", "b.json", "/s");
    EXPECT_FLOAT_EQ(bank.Find("A")->volume, 1.0f); // the default replaces a bad value
    // File names are joined to the folder passed as Parse's third argument.
    EXPECT_EQ(bank.Find("A")->files[0], std::filesystem::path("/s/a.wav"));

    log.Clear();
    EXPECT_FALSE(bank.Load("/nonexistent/soundbank.json"));
    EXPECT_TRUE(log.Contains("/nonexistent/soundbank.json"));
    // A failed load also drops what the bank held before: event A from the Parse above is gone.
    EXPECT_TRUE(bank.Empty());
}

TEST(SpatialMixTest, FallsOffWithDistanceAndPansBySide)
{
    struct Case {
        Vec3 source;
        float gain, pan;
    };
    const Vec3 listener{10, 0, 10};
    // Gain is 1 up to distance 5 and 0 from 25 on; at 15 it is (25 - 15) / (25 - 5) = 0.5. Pan
    // depends on direction alone, so 3 units to the right already give 1. On the listener there is
    // no direction, and pan must come out as 0, not NaN.
    const Case cases[] = {
        {{10, 0, 10}, 1, 0},     // on the listener
        {{13, 0, 10}, 1, 1},     // inside minDistance, to the right
        {{10, 0, 25}, 0.5f, 0},  // halfway to maxDistance, straight ahead
        {{-5, 0, 10}, 0.5f, -1}, // halfway, to the left
        {{10, 0, 100}, 0, 0},    // beyond maxDistance
    };
    for (const Case& c : cases) {
        SpatialMix mix = SpatialMix::At(c.source, listener, Vec3::Right(), 5, 25);
        EXPECT_NEAR(mix.gain, c.gain, 1e-5f);
        EXPECT_NEAR(mix.pan, c.pan, 1e-5f);
    }
}

class SdlMixerAudioTest : public ::testing::Test {
protected:
    // Declared before audio, because members are built in order and destroyed in reverse: the
    // driver is chosen before the mixer exists and restored after it is gone.
    ScopedEnv _driver{"SDL_AUDIODRIVER", "dummy"}; // plays into nothing, on any machine
    void SetUp() override
    {
        ASSERT_TRUE(audio.LoadBank(kBank));
        ASSERT_TRUE(audio.Init()) << "the dummy audio driver should always open";
    }
    SdlMixerAudio audio;
};

TEST_F(SdlMixerAudioTest, UnknownEventWarnsOnceAndPlaysNothing)
{
    LogCapture log;
    EXPECT_EQ(audio.Play("NoSuchSound"), kNoSound);
    EXPECT_EQ(audio.Play3D("NoSuchSound", {}), kNoSound);
    // One warning for two calls: Play and Play3D share the memory of names already reported.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("NoSuchSound"));
    EXPECT_NE(audio.Play("ButtonClick"), kNoSound);
}

// A hundred pedestrians joining in one frame are heard as the event's few voices, and the mix keeps headroom
// for the loudest moment the limits allow.
TEST_F(SdlMixerAudioTest, VoiceLimitsDropNewcomersAndHeadroomCoversTheWorstCase)
{
    // The limit is read from the bank, so retuning the event does not break the test.
    const SoundEvent* collect = audio.Bank().Find("CollectFollower");
    ASSERT_NE(collect, nullptr);
    std::vector<SoundHandle> handles;
    for (int i = 0; i < 100; ++i)
        handles.push_back(audio.Play("CollectFollower"));
    EXPECT_EQ(std::count_if(handles.begin(), handles.end(), [](SoundHandle h) { return h != kNoSound; }),
              collect->maxVoices);
    // One event's own limit stops short of the total, so other events fill the remaining voices.
    // If kMaxVoices grows or CollectFollower's limit shrinks, this list may need more names.
    for (const char* name : {"Win", "KillPlayer", "KillOpponent", "Upgrade", "UnlockSkin", "Whistle", "Coin"})
        handles.push_back(audio.Play(name));
    // The list also holds the kNoSound of each refused call, which must count as not playing.
    EXPECT_EQ(std::count_if(handles.begin(), handles.end(), [&](SoundHandle h) { return audio.IsPlaying(h); }),
              SdlMixerAudio::kMaxVoices);
    EXPECT_GT(audio.Headroom(), 0.1f);
    EXPECT_LT(audio.Headroom(), 1.0f);
}

TEST_F(SdlMixerAudioTest, LoopHandleStopsAndGoesStale)
{
    SoundHandle loop = audio.StartLoop("CrowdMurmur");
    ASSERT_NE(loop, kNoSound);
    EXPECT_TRUE(audio.IsPlaying(loop));
    // A second voice of the same event shows that StopSound ends one voice and not the event;
    // CrowdMurmur must allow at least two.
    SoundHandle other = audio.StartLoop3D("CrowdMurmur", {3, 0, 0});
    audio.StopSound(loop);
    EXPECT_FALSE(audio.IsPlaying(loop));
    EXPECT_TRUE(audio.IsPlaying(other));
    // A new sound may reuse the freed channel; the old handle must not stop it.
    SoundHandle reuse = audio.StartLoop("CrowdMurmur");
    audio.StopSound(loop);
    EXPECT_TRUE(audio.IsPlaying(reuse));
    audio.StopAll();
    EXPECT_FALSE(audio.IsPlaying(other));
    EXPECT_FALSE(audio.IsPlaying(reuse));
}

TEST_F(SdlMixerAudioTest, DisabledStoppedOrShutDownAudioPlaysNothing)
{
    SoundHandle loop = audio.StartLoop("CrowdMurmur");
    // Disabling ends the sounds already running as well as refusing new ones; enabling again needs
    // no Init.
    audio.SetEnabled(false);
    EXPECT_FALSE(audio.IsPlaying(loop));
    EXPECT_EQ(audio.Play("ButtonClick"), kNoSound);
    EXPECT_EQ(audio.StartLoop("CrowdMurmur"), kNoSound);
    audio.SetEnabled(true);
    EXPECT_NE(audio.Play("ButtonClick"), kNoSound);

    audio.Stop();
    EXPECT_EQ(audio.Play("ButtonClick"), kNoSound);
    audio.Shutdown();
    EXPECT_EQ(audio.Play("ButtonClick"), kNoSound);
    // Init alone is enough after Shutdown: the bank stays loaded, so LoadBank is not repeated.
    ASSERT_TRUE(audio.Init()); // the sound switch turns it back on
    EXPECT_NE(audio.StartLoop("CrowdMurmur"), kNoSound);
}

TEST(SdlMixerAudioNoDeviceTest, LogsOneLineAndStaysSilent)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    SdlMixerAudio audio;
    audio.LoadBank(kBank);
    EXPECT_FALSE(audio.Init());
    EXPECT_FALSE(audio.Init()); // the sound switch may try again
    EXPECT_EQ(audio.Play("ButtonClick"), kNoSound);
    EXPECT_EQ(audio.StartLoop("CrowdMurmur"), kNoSound);
    audio.Shutdown();
    // The one line covers both failed Inits and the refused plays, so retrying does not fill the
    // log.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("[Audio] No audio device"));
}

// A FIFO in a sound's place once hung the start (the mixer's own open waited for a writer); it and a link to a
// device are left out with a line naming them, and the event plays its other variation.
TEST(SdlMixerAudioFilesTest, WhatIsNoSoundFileIsLeftOutAtOnce)
{
    namespace fs = std::filesystem;
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("throng_sounds_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(kBank.parent_path() / "click.wav", dir / "click.wav");
    ASSERT_EQ(::mkfifo((dir / "fifo.wav").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir / "zero.wav");
    // The unnamed stream closes at the end of the statement, so the bank is fully written before
    // LoadBank reads it.
    std::ofstream(dir / "bank.json") << R"({"version": 1, "events": {
        "ButtonClick": {"files": ["fifo.wav", "click.wav", "zero.wav"]}}})";
    SdlMixerAudio audio;
    ASSERT_TRUE(audio.LoadBank(dir / "bank.json"));
    // Capturing starts after LoadBank, so both errors come from Init, where the sound files
    // themselves are checked.
    LogCapture log;
    ASSERT_TRUE(audio.Init());
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains((dir / "fifo.wav").string() + ": is a FIFO, not a regular file"));
    EXPECT_TRUE(log.Contains((dir / "zero.wav").string() + ": is a character device, not a regular file"));
    EXPECT_NE(audio.Play("ButtonClick"), kNoSound);
    audio.Shutdown();
    fs::remove_all(dir);
}

} // namespace
} // namespace engine
