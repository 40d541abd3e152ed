#pragma once
// An ordered list of named steps: how the match starts and how it ends. The scene builder declares the steps
// in the order they run; a feature built later adds its own next to a named one, so the match controller
// never learns about it. A step whose manager is absent from the scene does nothing. Main thread only.
//
// The match controller seeds its chains with its own steps (the state changes, the results); a declaration
// that names one of them with Add and no action puts it at that place in the order.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

template <typename... Args>
class MatchChain {
public:
    using Action = std::function<void(Args...)>;

    /// Appends a step. A name already declared moves here instead, keeping its action unless one is given.
    void Add(std::string name, Action action = nullptr)
    {
        if (const size_t i = IndexOf(name); i < _steps.size()) {
            if (!action)
                action = std::move(_steps[i].action);
            _steps.erase(_steps.begin() + static_cast<std::ptrdiff_t>(i));
        }
        _steps.push_back({std::move(name), std::move(action)});
    }

    /// Inserts a step just before or after the named one (appended when that name is not declared); a step
    /// already declared moves there, as with Add.
    void AddBefore(std::string_view anchor, std::string name, Action action)
    {
        Insert(anchor, 0, std::move(name), std::move(action));
    }
    void AddAfter(std::string_view anchor, std::string name, Action action)
    {
        Insert(anchor, 1, std::move(name), std::move(action));
    }

    bool Contains(std::string_view name) const { return IndexOf(name) < _steps.size(); }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Step& step : _steps)
            names.push_back(step.name);
        return names;
    }

    /// Runs every step in order. A step that changes the chain changes the next run, not this one.
    void Run(Args... args) const
    {
        const std::vector<Step> steps = _steps;
        for (const Step& step : steps)
            if (step.action)
                step.action(args...);
    }

private:
    struct Step {
        std::string name;
        Action action;
    };

    /// The position of the named step; the step count when there is none.
    size_t IndexOf(std::string_view name) const
    {
        auto it = std::find_if(_steps.begin(), _steps.end(), [name](const Step& s) { return s.name == name; });
        return static_cast<size_t>(it - _steps.begin());
    }

    void Insert(std::string_view anchor, size_t offset, std::string name, Action action)
    {
        if (const size_t i = IndexOf(name); i < _steps.size()) {
            if (!action)
                action = std::move(_steps[i].action);
            _steps.erase(_steps.begin() + static_cast<std::ptrdiff_t>(i));
        }
        const size_t at = IndexOf(anchor);
        const size_t where = at < _steps.size() ? at + offset : _steps.size();
        _steps.insert(_steps.begin() + static_cast<std::ptrdiff_t>(where), {std::move(name), std::move(action)});
    }

    std::vector<Step> _steps;
};

} // namespace game
