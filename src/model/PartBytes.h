// A part (model/Part.h) in the compact binary form of the clipboard's own
// type: what editors hand each other on Ctrl+C and Ctrl+V, written and read in
// a few milliseconds for a whole map. It holds exactly what the part's JSON
// text (model/PartJson.h) holds, and its reading checks it as strictly: a part
// read from either form writes the same text.
//
//   "CRVNPART" version:u8 kind:u8, then by kind (numbers little-endian):
//   region:  width:i32 height:i32, (width + 1) x (height + 1) cells column by
//            column as top:i16 left:i16, placedCount:i32 and x y type bytes
//            each, hasHero:u8 heroCarried:u8 and the hero's x y direction
//            bytes when it has one, then the library
//   level:   levelKind:u8, name (length:u8 and bytes); a story level its text
//            (length:u16 and bytes); an action level width:i32 height:i32,
//            width x height cells, ceiling:u8 floor:u8, hasHero:u8 and the
//            hero's bytes when it has one, placedCount:i32 and the entries,
//            then the library
//   library: wallCount:i32 and each wall: number:i16, image, hasCorner:u8,
//            corner when it has one; objectCount:i32 and each object:
//            number:i16, 11 params:i32, 42 frames:i32, pictureCount:u8 and
//            each picture: horizSize:u8 vertSize:u8 horizShift:i8 vertShift:i8
//            and the picture
//   picture: length:u16 and its bytes
#pragma once

#include <string>
#include <string_view>

#include "model/Outcome.h"
#include "model/Part.h"

namespace corvane {

// Whether `bytes` start as the binary form does (JSON text never does).
bool LooksLikePartBytes(std::string_view bytes);

// The binary form of `part` into `out` (replaced).
void WritePartBytes(const Part& part, std::string& out);

// Reads the binary form into `part`, in time linear in its length. When
// refused, the reason says what is wrong and `part` is left empty.
Outcome ReadPartBytes(std::string_view bytes, Part& part);

}  // namespace corvane
