#pragma once
// Something other than the platform's event stream that produces input: scripted tests, the autopilot.

namespace engine {

class InputState;

class InputSource {
public:
    virtual ~InputSource() = default;
    /// Called once per frame from InputState::EndFrame, after the platform's events were fed. The source feeds
    /// its own events into `state` or overrides its axes for this frame.
    virtual void Poll(InputState& state) = 0;
};

} // namespace engine
