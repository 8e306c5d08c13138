#pragma once

#include <QtGlobal>
#include <iterator>
#include <optional>

namespace qm {

// Halving search of array[first..last] (both inclusive), sorted either ascending or
// descending: the range counts as descending when its element at `first` is greater than its
// element at `last`. Elements are compared exactly with == and < (texts: by character code,
// letter case counts). `last` defaults to the highest index of the array and is kept within
// it. Returns the index of an element equal to `value`, or first - 1 when there is none (also
// for an empty range), so for the 1-based tables a result below 1 means "not found".
template <typename Array, typename Value>
qsizetype FindInSortedArray(const Array& array, const Value& value, qsizetype first,
                            std::optional<qsizetype> last = std::nullopt) {
    const qsizetype highest = qsizetype(std::size(array)) - 1;
    qsizetype high = last.value_or(highest);
    if (high > highest)
        high = highest;
    const qsizetype notFound = first - 1;
    if (first < 0 || first > high)
        return notFound;

    auto at = [&array](qsizetype index) -> decltype(auto) { return *(std::begin(array) + index); };
    const bool descending = at(high) < at(first);
    qsizetype low = first;
    while (low <= high) {
        const qsizetype mid = (low + high) / 2;
        const auto& element = at(mid);
        if (element == value)
            return mid;
        if ((element < value) != descending)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return notFound;
}

}  // namespace qm
