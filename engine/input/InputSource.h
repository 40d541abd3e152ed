#pragma once
// Something other than the platform's event stream that produces input: scripted tests, the autopilot.

namespace engine {

class InputSource {
public:
    virtual ~InputSource() = default;
    /// Called once per frame from Input::EndFrame, after the platform's events were fed. The source feeds
    /// its own events through Input's Feed functions or overrides the axes for this frame.
    virtual void Poll() = 0;
};

} // namespace engine
