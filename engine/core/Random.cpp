/*
 * Expands one 64-bit seed into four words of generator state, then derives integers, floats and
 * points from successive draws, so results depend on the seed and on the order of calls. The
 * static helpers of Random share one stream, so an extra draw by one caller shifts what the others
 * get.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {
namespace {

uint64_t SplitMix(uint64_t& x)
{
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

} // namespace

void RandomStream::Seed(uint64_t seed)
{
    for (uint64_t& s : _s)
        s = SplitMix(seed);
}

// xoshiro256**: fast, well distributed and identical on every platform, unlike std::uniform_*_distribution.
uint64_t RandomStream::NextU64()
{
    uint64_t result = Rotl(_s[1] * 5, 7) * 9;
    uint64_t t = _s[1] << 17;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = Rotl(_s[3], 45);
    return result;
}

int RandomStream::Range(int min, int max)
{
    if (max <= min)
        return min;
    // Widened before subtracting, since the span can exceed int: -2000000000 to 2000000000 gives
    // 4000000000.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(NextU64() % span));
}

float RandomStream::Range(float min, float max)
{
    // 24 random bits over 2^24 - 1 so that both ends can come out.
    float t = static_cast<float>(NextU64() >> 40) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * t;
}

Vec2 RandomStream::InsideUnitCircle()
{
    float angle = Range(0.0f, 2.0f * kPi);
    // Area grows with the radius squared, so the square root keeps points from crowding the
    // centre: a draw of 0.25 gives radius 0.5.
    float radius = std::sqrt(Range(0.0f, 1.0f));
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

RandomStream& Random::Stream()
{
    static RandomStream stream;
    return stream;
}

} // namespace engine
