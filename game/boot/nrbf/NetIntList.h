#pragma once
// A List<int> that serialises like the .NET one. The serialiser writes the backing array (its length is the
// capacity, not the count) and the change counter, so both are tracked with .NET's growth rules: a list read
// from a save and written back gives the same bytes, and one built by the same calls as the phone game did
// gives the bytes the phone game wrote.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace game::nrbf {

class NetIntList {
public:
    NetIntList() = default;

    /// Rebuilds a list from its serialised fields; size must not exceed items.size().
    static NetIntList FromSerialized(std::vector<int32_t> items, int32_t size, int32_t version)
    {
        NetIntList list;
        list._items = std::move(items);
        list._size = std::clamp<int32_t>(size, 0, static_cast<int32_t>(list._items.size()));
        list._version = version;
        return list;
    }

    int32_t Count() const { return _size; }
    int32_t Capacity() const { return static_cast<int32_t>(_items.size()); }
    int32_t Version() const { return _version; }
    /// The whole backing array, unused slots included, as it is serialised.
    const std::vector<int32_t>& BackingArray() const { return _items; }
    std::span<const int32_t> Items() const { return {_items.data(), static_cast<size_t>(_size)}; }
    int32_t operator[](int32_t index) const { return _items[static_cast<size_t>(index)]; }

    bool Contains(int32_t value) const { return std::find(Items().begin(), Items().end(), value) != Items().end(); }

    void Add(int32_t value)
    {
        if (_size == Capacity())
            Grow(_size + 1);
        _items[static_cast<size_t>(_size++)] = value;
        ++_version;
    }

    /// Out-of-range indices are ignored (where .NET would throw).
    void RemoveAt(int32_t index)
    {
        if (index < 0 || index >= _size)
            return;
        std::copy(_items.begin() + index + 1, _items.begin() + _size, _items.begin() + index);
        _items[static_cast<size_t>(--_size)] = 0;
        ++_version;
    }

    bool Remove(int32_t value)
    {
        auto it = std::find(Items().begin(), Items().end(), value);
        if (it == Items().end())
            return false;
        RemoveAt(static_cast<int32_t>(it - Items().begin()));
        return true;
    }

    /// Removes every item matching pred; like .NET, the change counter moves only when something went.
    template <typename Pred>
    int32_t RemoveAll(Pred pred)
    {
        auto begin = _items.begin();
        auto newEnd = std::remove_if(begin, begin + _size, pred);
        auto removed = static_cast<int32_t>((begin + _size) - newEnd);
        if (removed == 0)
            return 0;
        std::fill(newEnd, begin + _size, 0);
        _size -= removed;
        ++_version;
        return removed;
    }

    void Clear()
    {
        std::fill(_items.begin(), _items.begin() + _size, 0);
        _size = 0;
        ++_version;
    }

    friend bool operator==(const NetIntList&, const NetIntList&) = default;

private:
    void Grow(int32_t minimum)
    {
        // .NET: an empty list jumps to 4, then the capacity doubles.
        int64_t capacity = _items.empty() ? 4 : static_cast<int64_t>(_items.size()) * 2;
        capacity = std::max<int64_t>(capacity, minimum);
        _items.resize(static_cast<size_t>(capacity), 0);
    }

    std::vector<int32_t> _items;
    int32_t _size = 0;
    int32_t _version = 0;
};

} // namespace game::nrbf
