#pragma once
// The home screen's optional offers and its skin-unlock announcements, down the left edge of the home screen
// (a column under the name field in a portrait window, from the top in a landscape one):
//  - extra starting members for a rewarded video, shown once a video is available; after it was granted a
//    bigger second offer may follow (ShowSecondRVButton);
//  - offline earnings: what the offline upgrade earned while the game was closed (wall-clock minutes since
//    the last collection), collected plainly or multiplied by a video, exactly once;
//  - a toast under the title for each skin unlocked, one at a time.
// After the results' start-bigger video the home screen stays hidden: the members it paid for are granted
// and the match starts by itself.
// The match controller's home chain starts them when the home screen shows; with an autopilot each offer is
// answered by its seeded choice and the headless start waits for the answers. Main thread only.

#include <deque>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "game/skins/Skin.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Scene;
class Text;
class Transform;
} // namespace engine

namespace game {

class HomeRewardText;

class HomeOffers : public engine::Singleton<HomeOffers> {
public:
    /// Real seconds between two looks for a rewarded video.
    static constexpr float kVideoCheckInterval = 0.5f;
    /// The plain collect button joins the multiplied one this long after the panel opened (real seconds).
    static constexpr float kSimpleCollectDelay = 0.5f;
    /// A skin toast closes by itself after this long (real seconds), or on a tap once it is in place.
    static constexpr float kToastSeconds = 3.0f;
    /// After the results' start-bigger video: the members come this long after the home screen shows, and
    /// the match starts this long after them (real seconds).
    static constexpr float kStartBiggerGrant = 0.2f;
    static constexpr float kStartBiggerPlay = 0.1f;
    /// With an autopilot, the headless start waits this long after an offer's ad closed (real seconds): what
    /// the ad granted lands first, and a follow-up offer has time to appear.
    static constexpr float kAfterAdSeconds = 0.3f;

    struct EditorReferences {
        engine::Ref<engine::RectTransform> Column;
        engine::Ref<engine::GameObject> RVPanel; // the extra-members offer
        engine::Ref<engine::Button> RVButton;
        engine::Ref<engine::GameObject> BiggerPanel; // the bigger second offer
        engine::Ref<engine::Button> BiggerButton;
        engine::Ref<engine::GameObject> OfflinePanel;
        engine::Ref<engine::Text> OfflineStarCount;
        engine::Ref<engine::Text> MultiplierText;
        engine::Ref<engine::Button> SimpleCollect;
        engine::Ref<engine::Button> RVCollect;
        engine::Ref<engine::GameObject> SkinUnlockObject;
        engine::Ref<engine::RectTransform> SkinUnlockPopup;
        engine::Ref<engine::Image> SkinUnlockImage;
        engine::Ref<engine::Button> SkinUnlockButton;
    } references;

    /// Builds the offers and the toast on the home screen's panel and adds their HomeOffers.
    static HomeOffers& Build(engine::Scene& scene, engine::Transform& panel);

    /// The home screen shows (the match controller's home chain): announce the waiting skin unlocks, start
    /// looking for a video for the extra-members offer, and open the offline earnings when there are any.
    void OnHomeShown();
    /// Queues one skin toast.
    void ShowSkinUnlock(const Skin& skin);
    /// The first get-bigger offer was granted: its bigger follow-up shows.
    void ShowSecondRVButton();
    /// The extra-members buttons.
    void OnAdditionalClicked();
    void OnBiggerAdditionalClicked();
    /// The offline panel's buttons; the first choice ends the panel, later presses are ignored.
    void CollectStars();
    void MultiplyReward();
    /// The match starts while the offline panel waits: the earnings are collected plainly, never lost.
    void CollectBeforePlay();

    bool WaitingForInput() const { return _waitingForInput; }
    /// The offline gain of this visit (0 when the panel did not open).
    double PassivePopulation() const { return _passivePopulation; }
    bool IsUnlockingSkin() const { return _isUnlockingSkin; }
    size_t SkinsWaiting() const { return _skinWaitList.size(); }
    /// The skin of the toast showing; empty between toasts.
    const std::string& ShownSkin() const { return _shownSkin; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine CheckExtraMembers();
    engine::Routine PassiveIncome();
    engine::Routine SkinToasts();
    static engine::Routine StartBigger();
    engine::Routine ReleaseWhenAdClosed();
    void Collect(double amount, bool rvUsed);
    void Hold();
    void Release();
    void PresentExtraMembers(bool bigger);
    void LayOut();
    void HookButtons();

    std::deque<Skin> _skinWaitList;
    std::string _shownSkin;
    bool _isUnlockingSkin = false;
    bool _toastClosed = false;
    bool _waitingForInput = false;
    bool _chosen = false; // the offline panel's choice was made: its buttons do nothing more
    double _passivePopulation = 0;
    bool _homeShown = false;
    int _holds = 0; // this screen's holds on the headless start
    bool _secondShown = false;
    bool _landscape = false;
    bool _laidOut = false;
    bool _hooked = false;
    engine::SubscriptionId _second = 0;
    engine::SubscriptionId _buttons[5] = {};
};

} // namespace game
