// Layout of the binary component stream, shared by ComponentWriter.cpp and ComponentReader.cpp.
// This file is not part of the library's API; it exists so writer and reader cannot disagree.
//
//   stream     := "OXS1" object
//   object     := flags:u8 className:text name:text property* u32(0) object* u8(0)
//   property   := name:text value                    (a zero length ends the property list)
//   text       := length:u32 bytes                   (UTF-8; all integers little-endian)
//   value      := code:u8 payload                    (code = TValueType + 1)
//     ints 1/2/4/8 bytes; extended, date f64; single f32; currency i64 ten-thousandths;
//     string kinds, ident, binary: text; set: member:text* u32(0);
//     list: value* u8(0); collection: item* u8(0);
//   item       := u8(1) property* u32(0)  |  u8(2) index:i64 property* u32(0)
#pragma once
#include <cstdint>

#include "orvex/platform/core/StreamValue.h"

namespace ox::streamformat {

inline constexpr char kSignature[4] = {'O', 'X', 'S', '1'};
inline constexpr std::uint8_t kEnd = 0;            // ends lists, collections and child lists
inline constexpr std::uint8_t kObjectFlag = 0x80;  // set in every object's flags byte
inline constexpr std::uint8_t kInheritedFlag = 0x01;
inline constexpr std::uint8_t kInlineFlag = 0x02;
inline constexpr std::uint8_t kItem = 1;
inline constexpr std::uint8_t kItemWithIndex = 2;
inline constexpr int kLastValueCode = static_cast<int>(TValueType::vaCollection) + 1;

inline std::uint8_t CodeOf(TValueType type) { return static_cast<std::uint8_t>(static_cast<int>(type) + 1); }
inline TValueType TypeOfCode(std::uint8_t code) { return static_cast<TValueType>(code - 1); }

}  // namespace ox::streamformat
