#pragma once
// A move-only callable with no arguments: jobs often own their buffers (unique_ptr, vectors moved in), which
// std::function cannot hold.

#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class JobFunction {
public:
    JobFunction() = default;
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, JobFunction>>>
    JobFunction(F&& f) : _impl(std::make_unique<Impl<std::decay_t<F>>>(std::forward<F>(f)))
    {
    }

    explicit operator bool() const { return _impl != nullptr; }
    void operator()() { _impl->Call(); }

private:
    struct Base {
        virtual ~Base() = default;
        virtual void Call() = 0;
    };
    template <class F>
    struct Impl final : Base {
        explicit Impl(F&& f) : fn(std::move(f)) {}
        explicit Impl(const F& f) : fn(f) {}
        void Call() override { fn(); }
        F fn;
    };
    std::unique_ptr<Base> _impl;
};

} // namespace engine
