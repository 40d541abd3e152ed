#pragma once
// Lists of the enabled render components (renderers, cameras, lights, emitters), so that a frame walks only
// what it draws instead of every component of every scene. A component joins in OnEnable and leaves in
// OnDisable; the engine calls OnDisable before any destroy, so the lists never hold a dead pointer.

#include <vector>

namespace engine {

template <typename T>
class RenderRegistry {
public:
    static const std::vector<T*>& All() { return s_items; }

    /// Stable lists keep enable order (cameras: "the first enabled camera"); others remove in O(1).
    static void Add(T* item, int& slot)
    {
        if (slot >= 0)
            return;
        slot = static_cast<int>(s_items.size());
        s_items.push_back(item);
    }
    static void Remove(T* item, int& slot, bool stable = false)
    {
        if (slot < 0)
            return;
        const size_t i = static_cast<size_t>(slot);
        if (stable || i + 1 == s_items.size()) {
            s_items.erase(s_items.begin() + static_cast<std::ptrdiff_t>(i));
            for (size_t k = i; k < s_items.size(); ++k)
                SlotOf(s_items[k]) = static_cast<int>(k);
        } else if (i < s_items.size() && s_items[i] == item) {
            s_items[i] = s_items.back();
            SlotOf(s_items[i]) = static_cast<int>(i);
            s_items.pop_back();
        }
        slot = -1;
    }

private:
    static int& SlotOf(T* item) { return item->_registrySlot; }
    static inline std::vector<T*> s_items;
};

} // namespace engine
