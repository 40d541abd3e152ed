#pragma once
// Multicast callbacks. Subscribers add a handler and keep the returned id to remove it. Removing (or adding)
// during a call is safe: removed handlers are skipped, added ones run from the next call on.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using SubscriptionId = uint64_t;

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    SubscriptionId Add(Handler handler)
    {
        SubscriptionId id = ++_nextId;
        _handlers.push_back({id, std::move(handler)});
        return id;
    }
    SubscriptionId operator+=(Handler handler) { return Add(std::move(handler)); }

    void Remove(SubscriptionId id)
    {
        for (auto& entry : _handlers)
            if (entry.id == id)
                entry.id = 0;
        if (_depth == 0)
            Compact();
    }
    void Clear()
    {
        for (auto& entry : _handlers)
            entry.id = 0;
        if (_depth == 0)
            Compact();
    }
    bool Empty() const
    {
        for (auto& entry : _handlers)
            if (entry.id != 0)
                return false;
        return true;
    }

    void Invoke(Args... args)
    {
        ++_depth;
        const size_t count = _handlers.size(); // handlers added by a handler wait for the next call
        for (size_t i = 0; i < count; ++i) {
            if (_handlers[i].id == 0)
                continue;
            Handler copy = _handlers[i].handler; // the vector may grow under us
            copy(args...);
        }
        if (--_depth == 0)
            Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        SubscriptionId id;
        Handler handler;
    };
    void Compact()
    {
        std::erase_if(_handlers, [](const Entry& e) { return e.id == 0; });
    }
    std::vector<Entry> _handlers;
    SubscriptionId _nextId = 0;
    int _depth = 0;
};

} // namespace engine
