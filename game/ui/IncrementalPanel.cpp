/*
 * Runs one upgrade tab: what it shows, whether it can be bought, and the purchase itself. Fill
 * stores the level, price and texts it is given, and balance or top-up events replay them through
 * Refill, so the tab follows the balance without asking its owner. The flag _rvActivated, set by
 * Fill, decides how TryBuy is paid: by a rewarded video or from the population currency. Either
 * way the level itself is granted by onClickCallback. FillMaxLevel puts the tab in an end state
 * that Refill and TryBuy leave alone, and UpgradePop plays the burst after a purchase.
 */
#include "game/ui/IncrementalPanel.h"

#include <cmath>
#include <numbers>

#include "engine/scene/GameObject.h"
#include "engine/scene/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/config/IncrementalTopUpRvConfig.h"
#include "game/match/GameManager.h"
#include "game/match/IncrementalTopUpRvController.h"
#include "game/services/Nimbra.h"
#include "game/services/OptimisationAnalyticsController.h"
#include "game/ui/UIBuild.h"

namespace game {
namespace {

const engine::Color kLockedImage{0.5f, 0.5f, 0.5f, 1};
const engine::Color kLockedShadow{0.6f, 0.6f, 0.6f, 1};
const engine::Color kBuyReady{0.24f, 0.83f, 0.38f};
const engine::Color kBuyShort{0.55f, 0.58f, 0.66f}; // the balance cannot pay: still tappable, dimmed

// Counts as zero while there is no match, so a tab with a positive price then shows as not
// affordable.
double Balance()
{
    GameManager* match = GameManager::Instance();
    return match ? match->Population().PopulationCurrency() : 0;
}

std::string WholeNumber(double value)
{
    // Rounding NaN or infinity to an integer has no defined result, so these are shown as zero.
    // Other values round to the nearest whole number, halves away from zero: 12.5 becomes "13".
    if (!std::isfinite(value))
        return "0";
    return std::to_string(static_cast<long long>(std::llround(value)));
}

// The value texts keep the line break of their stored form; on screen the number is the larger second line.
std::string ShownValue(const std::string& valueText)
{
    std::string shown;
    for (char c : valueText)
        if (c != '\r' && c != '<') // the label reads tags; these texts have none
            shown += c;
    // Only the first line break splits the text: "Speed\r\n12" loses its carriage return and
    // becomes "Speed", a line break and "<size=40>12</size>". A text without a break keeps a
    // single size.
    const size_t lineBreak = shown.find('\n');
    if (lineBreak == std::string::npos)
        return shown;
    return shown.substr(0, lineBreak + 1) + "<size=40>" + shown.substr(lineBreak + 1) + "</size>";
}

} // namespace

// Keeps the handle of each subscription so that OnDestroy can remove exactly these listeners.
void IncrementalPanel::Start()
{
    if (engine::Button* buy = references.BuyButton.Get())
        _buy = buy->onClick.Add([this] { TryBuy(); });
    if (IncrementalTopUpRvController* topUp = IncrementalTopUpRvController::Instance())
        _consumed = topUp->Consumed.Add([this] { Refill(); });
    if (GameManager* match = GameManager::Instance())
        _currency = match->CurrencyChange.Add([this](double) {
            // With the top-up feature on, a new balance can switch the video offer on or off, so
            // the whole tab is filled again. Otherwise just the buy button's colour depends on it.
            if (Config<IncrementalTopUpRvConfig>().isEnabled)
                Refill();
            else
                ShowAffordable();
        });
}

// The listeners capture this panel as a plain pointer, so they must be removed before it goes
// away. Each source is looked up again, because it may already be gone.
void IncrementalPanel::OnDestroy()
{
    if (engine::Button* buy = references.BuyButton.Get())
        buy->onClick.Remove(_buy);
    if (IncrementalTopUpRvController* topUp = IncrementalTopUpRvController::Instance())
        topUp->Consumed.Remove(_consumed);
    if (GameManager* match = GameManager::Instance())
        match->CurrencyChange.Remove(_currency);
}

// Used both to report that the video button was shown and to start the video, so the two events
// carry the same id. A panel named "Speed" gives "incremental_topup_Speed" while the top-up
// feature is on.
std::string IncrementalPanel::VideoId() const
{
    if (Config<IncrementalTopUpRvConfig>().isEnabled)
        return "incremental_topup_" + panelName;
    return GameConstants::IncrementalUpgradeRV + "_" + panelName;
}

// Stores its arguments before touching the labels, since Refill, TryBuy and ShowAffordable work
// from the stored values later. The price and the video icon exclude each other, and a maxed tab
// hides both.
void IncrementalPanel::Fill(int level, double price, const std::string& currentLevel, const std::string& nextLevel,
                            bool rv, std::function<bool()> isMaxed)
{
    // Remembered before it is overwritten below, so the shown event is not sent again for a tab
    // that already offered a video.
    const bool wasActivated = _rvActivated;
    _filled = true;
    _level = level;
    _currentLevel = currentLevel;
    _nextLevel = nextLevel;
    _valueText = nextLevel;
    _isMaxed = std::move(isMaxed);
    ui::SetShown(references.MaxLevel.Get(), false);
    engine::Text* priceText = references.PriceText.Get();
    ui::SetText(priceText, WholeNumber(price));
    if (IncrementalTopUpRvController::IsOfferEnabled()) {
        IncrementalTopUpRvController* topUp = IncrementalTopUpRvController::Instance();
        // Here the balance decides, not the rv argument: with a price of 120, a balance of 100 can
        // bring up the offer and a balance of 120 cannot.
        _rvActivated = Balance() < price && topUp && topUp->CanBeShown();
        ui::SetShown(references.RVIcon.Get(), false);
        ui::SetShown(references.RVIconNew.Get(), _rvActivated);
    } else {
        ui::SetShown(references.RVIcon.Get(), rv);
        ui::SetShown(references.RVIconNew.Get(), false);
        _rvActivated = rv;
    }
    if (priceText)
        ui::SetShown(&priceText->gameObject(), !_rvActivated);
    ui::SetText(references.CurrentLevelValues.Get(), currentLevel);
    if (engine::Text* next = references.NextLevel.Get()) {
        ui::SetShown(&next->gameObject(), true);
        ui::SetText(next, "LVL " + std::to_string(level + 1));
    }
    ui::SetText(references.NextLevelValues.Get(), ShownValue(nextLevel));
    _currentPrice = price;
    // Checked after the normal layout, so it overrides the price and icons set above. TryBuy tests
    // the same condition first, which is why a maxed tab does not react even if a video was
    // activated.
    if (_isMaxed && _isMaxed()) {
        if (priceText)
            ui::SetShown(&priceText->gameObject(), false);
        ui::SetShown(references.RVIcon.Get(), false);
        ui::SetShown(references.RVIconNew.Get(), false);
        ui::SetShown(references.MaxLevel.Get(), true);
    }
    if (!wasActivated && rv)
        Nimbra::OnRewardedVideoButtonShown(VideoId());
    ShowAffordable();
}

// Replaces the maxed check with one that is true for good. The tab stays in this state until the
// next Fill supplies another check.
void IncrementalPanel::FillMaxLevel(int level, const std::string& valueText)
{
    _filled = true;
    _level = level;
    _valueText = valueText;
    _isMaxed = [] { return true; };
    _rvActivated = false;
    ui::SetText(references.NextLevelValues.Get(), ShownValue(valueText));
    ui::SetText(references.CurrentLevelValues.Get(), "LVL " + std::to_string(level));
    ui::SetShown(references.MaxLevel.Get(), true);
    ui::SetShown(references.RVIcon.Get(), false);
    ui::SetShown(references.RVIconNew.Get(), false);
    if (engine::Text* next = references.NextLevel.Get())
        ui::SetShown(&next->gameObject(), false);
    if (engine::Text* price = references.PriceText.Get())
        ui::SetShown(&price->gameObject(), false);
    ShowAffordable();
}

void IncrementalPanel::Refill()
{
    if (!_filled || (_isMaxed && _isMaxed()))
        return; // a maxed tab has nothing left to change
    // The texts are passed by reference to the fields themselves, so Fill assigns them to
    // themselves. Clearing those fields at the top of Fill would therefore lose the values during
    // a refill.
    Fill(_level, _currentPrice, _currentLevel, _nextLevel, _rvActivated, _isMaxed);
}

// Picks one of three colours in order of priority: gold when maxed, green when it can be bought,
// grey otherwise. An active video counts as payable whatever the balance, but a locked tab is
// never green.
void IncrementalPanel::ShowAffordable()
{
    engine::Image* button = references.BuyButtonImage.Get();
    if (!button)
        return;
    const bool maxed = _isMaxed && _isMaxed();
    const bool ready = !maxed && !_locked && (_rvActivated || Balance() >= _currentPrice);
    button->color = maxed ? engine::Color(1.0f, 0.84f, 0.18f) : ready ? kBuyReady : kBuyShort;
}

// Locked, unfilled and maxed tabs ignore the tap. Otherwise the purchase goes through the video if
// one is active, and through the balance if not.
void IncrementalPanel::TryBuy()
{
    if (_locked || !_filled || (_isMaxed && _isMaxed()))
        return;
    const bool topUpOn = Config<IncrementalTopUpRvConfig>().isEnabled;
    if (_rvActivated) {
        if (topUpOn)
            OptimisationAnalyticsController::TrackIncrementalTopupUsed(_nextLevel, panelName);
        // The tab may be gone when the video closes (the match started): the level still counts.
        engine::Ref<IncrementalPanel> self(this);
        // Copied out of the panel, so the callback can still be run when the panel no longer
        // exists.
        std::function<void(double)> buy = onClickCallback;
        Nimbra::ShowRewardedVideo(
            [self, buy, topUpOn](bool watched) {
                if (!watched)
                    return;
                // The level was paid for with the video, so the callback gets a price of 0 and the
                // balance is not charged. A video that was not watched to the end has already
                // returned above and grants nothing.
                if (buy)
                    buy(0);
                if (IncrementalPanel* panel = self.Get())
                    if (engine::GameObject* particle = panel->references.UpgradeParticle.Get())
                        if (auto* pop = particle->GetComponent<UpgradePop>())
                            pop->Play();
                if (topUpOn)
                    if (IncrementalTopUpRvController* topUp = IncrementalTopUpRvController::Instance())
                        topUp->Consume(true);
            },
            VideoId());
        return;
    }
    GameManager* match = GameManager::Instance();
    // The balance is read at the moment of the tap and not taken from the button's colour. Without
    // a match the tap is treated as too expensive, too.
    if (!match || match->Population().PopulationCurrency() < _currentPrice) {
        if (IncrementalManager* upgrades = IncrementalManager::Instance())
            upgrades->tooExpensive.Invoke(upgrade);
        if (engine::Image* button = references.BuyButtonImage.Get())
            engine::Tween::PunchPosition(button->transform(), {14, 0, 0}, 0.35f, 12, 0.6f);
        return;
    }
    // The price is taken before the callback grants the level, so the callback already sees the
    // reduced balance: 500 with a price of 120 leaves 380.
    match->Population().SetPopulationCurrency(match->Population().PopulationCurrency() - _currentPrice);
    if (onClickCallback)
        onClickCallback(_currentPrice);
    if (engine::GameObject* particle = references.UpgradeParticle.Get())
        if (auto* pop = particle->GetComponent<UpgradePop>())
            pop->Play();
    if (topUpOn)
        if (IncrementalTopUpRvController* topUp = IncrementalTopUpRvController::Instance())
            topUp->Consume(false);
}

void IncrementalPanel::ShowPanel() { selected.Invoke(*this); }

void IncrementalPanel::SetSelected(bool on)
{
    ui::SetShown(references.Selected.Get(), on);
    if (on)
        if (engine::GameObject* tab = references.Tab.Get())
            ui::Punch(tab->GetComponent<engine::RectTransform>(), 0.08f, 0.3f);
}

// Greys the tab out and blocks the buy button, or restores both. It can be called repeatedly with
// the same value.
void IncrementalPanel::SetLocked(bool locked)
{
    engine::Image* image = references.TabImage.Get();
    engine::Image* shadow = references.TabShadow.Get();
    // The original colours are read on the first call only. Reading them on every call would save
    // the grey of a locked tab as its own colour, and unlocking could not bring the original back.
    if (!_colorsCaptured) {
        _colorsCaptured = true;
        _tabColor = image ? image->color : engine::Color::White();
        _shadowColor = shadow ? shadow->color : engine::Color::White();
    }
    _locked = locked;
    if (image)
        image->color = locked ? kLockedImage : _tabColor;
    if (shadow)
        shadow->color = locked ? kLockedShadow : _shadowColor;
    if (engine::Button* buy = references.BuyButton.Get())
        buy->interactable = !locked;
    ShowAffordable();
}

// Can be called while an earlier burst is still running: each spark's tween is killed and the
// spark starts again from the centre.
void UpgradePop::Play()
{
    ui::Punch(punchTarget.Get(), 0.18f, 0.4f);
    // The sparks are this object's children, laid out in a ring at build time; each flies out and fades.
    const auto& sparks = transform().children();
    const size_t count = sparks.size();
    for (size_t i = 0; i < count; ++i) {
        auto* rect = sparks[i]->gameObject().GetComponent<engine::RectTransform>();
        auto* image = sparks[i]->gameObject().GetComponent<engine::Image>();
        // A child without a rect or an image is skipped but still counts in the ring, so it leaves
        // a gap instead of moving the others.
        if (!rect || !image)
            continue;
        engine::Tween::Kill(sparks[i]->gameObject());
        sparks[i]->gameObject().SetActive(true);
        // Spreads the sparks evenly over a full circle: with 8 children they are 45 degrees apart.
        // The reach cycles through 110, 140 and 170 units, which keeps the ring uneven.
        const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count);
        const float reach = 110.0f + 30.0f * static_cast<float>(i % 3);
        const engine::Vec2 end{std::cos(angle) * reach, std::sin(angle) * reach};
        rect->anchoredPosition = {0, 0};
        rect->scale = {1.2f, 1.2f};
        image->color.a = 1;
        engine::Ref<engine::RectTransform> r(rect);
        engine::Ref<engine::Image> img(image);
        // Halfway along the eased value a spark is at half its reach, with a scale of 0.78 and an
        // alpha of 0.75. It ends at a scale of 0.36, fully transparent, and is then deactivated.
        // The refs are tested because a spark may be destroyed during the flight.
        engine::Tween::Value(0.0f, 1.0f, 0.6f,
                             [r, img, end](float t) {
                                 if (engine::RectTransform* rt = r.Get()) {
                                     rt->anchoredPosition = {end.x * t, end.y * t};
                                     const float s = 1.2f * (1 - 0.7f * t);
                                     rt->scale = {s, s};
                                 }
                                 if (engine::Image* im = img.Get())
                                     im->color.a = 1 - t * t;
                             })
            .SetEase(engine::Ease::OutCubic)
            .SetTarget(sparks[i]->gameObject())
            .OnComplete([r] {
                if (engine::RectTransform* rt = r.Get())
                    rt->gameObject().SetActive(false);
            });
    }
}

} // namespace game
