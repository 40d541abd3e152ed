#pragma once
// Switches for debugging and for runs nobody plays by hand. Whoever builds the game scene sets them once (the
// scene builder from its options, the runner, a test) before the managers wake; the match only reads them.

namespace game {

struct DebugOptions {
    bool HideUI = false;             // the game canvas stays hidden during play
    bool HidePlayer = false;         // the player's leader is not drawn
    bool HidePseudos = false;        // the arrowheads show no names or stars
    bool HideCounter = false;        // the arrowheads show no crowd sizes
    bool ForceCrownOnPlayer = false; // the crown stays on the player's leader
    bool CrownDisabled = false;      // nobody wears the crown
    bool EnableFeedbacks = true;     // the in-match feedback texts show
    bool LockCamera = false;         // the camera rig stops following the player
    bool NoBanner = false;           // no banner at the home screen
    bool SmoothRotation = true;      // a released stick runs straight on instead of still turning
    bool ProgressiveIA = false;      // the opponents' difficulty follows the recent results
    bool NoRV = false;               // no rewarded-video offers at all
    bool OnlyGameOverRV = false;     // only the results screen's offers
    bool OnlyStartBiggerRV = false;  // only the start-bigger offers
    bool EndGameFS = false;          // the results show full screen
    bool StartOnMapLoaded = false;   // no home screen: the match starts once the map is in place (headless runs)
};

} // namespace game
