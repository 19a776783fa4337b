// In-place moves of the model's fixed-size records (a level record is a
// quarter of a megabyte): no temporary copy of a whole record, no allocation.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace corvane {

// Exchanges two records byte by byte.
template <class Record>
void SwapRecords(Record& a, Record& b) {
    static_assert(std::is_trivially_copyable_v<Record>);
    auto* first = reinterpret_cast<unsigned char*>(&a);
    std::swap_ranges(first, first + sizeof(Record), reinterpret_cast<unsigned char*>(&b));
}

// Removes table[index] of the `count` records in use by moving the later ones
// one place to the front.
template <class Record>
void RemoveRecord(Record* table, std::int32_t count, std::int32_t index) {
    static_assert(std::is_trivially_copyable_v<Record>);
    std::memmove(&table[index], &table[index + 1], sizeof(Record) * static_cast<std::size_t>(count - index - 1));
}

}  // namespace corvane
