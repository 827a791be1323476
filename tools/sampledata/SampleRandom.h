// TSampleRandom: the sample-data generator's own pseudo-random numbers (xoshiro256**, seeded
// through SplitMix64). The standard library's distributions give different sequences on
// different standard libraries, so every draw here is plain integer arithmetic: the same seed
// gives the same databases wherever the generator is built.
#pragma once
#include <cassert>
#include <cstdint>
#include <vector>

namespace ox::sampledata {

class TSampleRandom {
 public:
  // One SplitMix64 step: advances `state` and returns the next output.
  static std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  explicit TSampleRandom(std::uint64_t seed) {
    std::uint64_t x = seed;
    for (std::uint64_t& word : s_) word = SplitMix64(x);
  }

  // A generator for one part of the data, independent of how much the others draw: a file
  // keeps its content when another file's size option changes.
  static TSampleRandom Stream(std::uint64_t seed, std::uint64_t stream) {
    std::uint64_t x = seed ^ (stream * 0xD1B54A32D192ED03ull);
    return TSampleRandom(SplitMix64(x));
  }

  std::uint64_t Next() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
  }

  // Uniform in [0, n) without modulo bias (multiply-shift with rejection).
  std::uint64_t Below(std::uint64_t n) {
    assert(n > 0);
    unsigned __int128 m = static_cast<unsigned __int128>(Next()) * n;
    auto low = static_cast<std::uint64_t>(m);
    if (low < n) {
      const std::uint64_t threshold = (0 - n) % n;
      while (low < threshold) {
        m = static_cast<unsigned __int128>(Next()) * n;
        low = static_cast<std::uint64_t>(m);
      }
    }
    return static_cast<std::uint64_t>(m >> 64);
  }

  // Uniform in [lo, hi], both included.
  int Range(int lo, int hi) {
    assert(lo <= hi);
    return lo + static_cast<int>(Below(static_cast<std::uint64_t>(hi - lo) + 1));
  }
  std::int64_t Range64(std::int64_t lo, std::int64_t hi) {
    assert(lo <= hi);
    return lo + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(hi - lo) + 1));
  }

  // True with a probability of `percent` in a hundred.
  bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }

  // Doublings before the first success of a fair coin, capped: 0 half the time, 1 a quarter ...
  // The heavy tail of city sizes and message sizes.
  int Geometric(int cap) {
    int k = 0;
    while (k < cap && (Next() >> 63) != 0) ++k;
    return k;
  }

  template <class T>
  const T& Pick(const std::vector<T>& items) {
    assert(!items.empty());
    return items[static_cast<std::size_t>(Below(items.size()))];
  }
  template <class T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[static_cast<std::size_t>(Below(N))];
  }

  // Fisher-Yates.
  template <class T>
  void Shuffle(std::vector<T>& items) {
    for (std::size_t i = items.size(); i > 1; --i) {
      std::size_t j = static_cast<std::size_t>(Below(i));
      std::swap(items[i - 1], items[j]);
    }
  }

 private:
  static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  std::uint64_t s_[4] = {};
};

}  // namespace ox::sampledata
