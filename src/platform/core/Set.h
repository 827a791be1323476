// TSet<Enum>: a small bitset over an enumeration whose values are 0..127, the library's option sets.
#pragma once
#include <bitset>
#include <cstddef>
#include <initializer_list>
#include <type_traits>

namespace ox {

// Bit i stands for the enumerator with value i. Contains, Include and Exclude use the checked
// bitset calls, so a value of N or more, or a negative one, throws std::out_of_range.
template <typename E, std::size_t N = 128>
class TSet {
  static_assert(std::is_enum_v<E>, "TSet holds enumeration values");

 public:
  constexpr TSet() = default;
  TSet(std::initializer_list<E> values) {
    for (E v : values) Include(v);
  }

  bool Contains(E v) const { return bits_.test(Pos(v)); }
  TSet& Include(E v) {
    bits_.set(Pos(v));
    return *this;
  }
  TSet& Exclude(E v) {
    bits_.reset(Pos(v));
    return *this;
  }
  bool Empty() const { return bits_.none(); }
  std::size_t Count() const { return bits_.count(); }
  void Clear() { bits_.reset(); }

  TSet operator+(const TSet& o) const { return TSet(bits_ | o.bits_); }
  // Members found only in `o` have no effect: {1, 2} - {2, 3} gives {1}.
  TSet operator-(const TSet& o) const { return TSet(bits_ & ~o.bits_); }
  TSet operator*(const TSet& o) const { return TSet(bits_ & o.bits_); }
  // Works on a copy, so the left operand stays unchanged, while += and -= below change the set in
  // place.
  TSet operator+(E v) const { return TSet(*this).Include(v); }
  TSet operator-(E v) const { return TSet(*this).Exclude(v); }
  TSet& operator+=(const TSet& o) { bits_ |= o.bits_; return *this; }
  TSet& operator-=(const TSet& o) { bits_ &= ~o.bits_; return *this; }
  TSet& operator*=(const TSet& o) { bits_ &= o.bits_; return *this; }
  TSet& operator+=(E v) { return Include(v); }
  TSet& operator-=(E v) { return Exclude(v); }
  bool operator==(const TSet& o) const { return bits_ == o.bits_; }
  // Subset test, as "a <= b" reads for sets.
  bool operator<=(const TSet& o) const { return (bits_ & ~o.bits_).none(); }

  // Calls f for each member in ascending order.
  template <typename F>
  void ForEach(F&& f) const {
    // Bits are tested as the loop reaches them, so if f changes this set, members added or removed
    // at higher positions are still noticed.
    for (std::size_t i = 0; i < N; ++i)
      if (bits_.test(i)) f(static_cast<E>(i));
  }

 private:
  explicit TSet(const std::bitset<N>& b) : bits_(b) {}
  // A negative enumerator wraps to a huge index, which the bitset range check rejects.
  static std::size_t Pos(E v) { return static_cast<std::size_t>(v); }
  std::bitset<N> bits_;
};

}  // namespace ox
