/*
 * Orders port names naturally and keeps them in a sorted vector without duplicates.
 * ComparePortNames walks both texts with one shared index and hands runs of digits to
 * CompareNumbers, which compares them by value. InsertPortName binary-searches with that order, so
 * the list must already be sorted by it, while ContainsPortName scans the list for an exact
 * textual match.
 */
#include "common/serial/port_names.h"

#include <algorithm>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t DigitRunEnd(const std::string& text, std::size_t i) {
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i;
}

// Compares two runs of decimal digits by value, whatever their length.
int CompareNumbers(const std::string& a, std::size_t aBegin, std::size_t aEnd, const std::string& b,
                   std::size_t bBegin, std::size_t bEnd) {
    while (aBegin + 1 < aEnd && a[aBegin] == '0') ++aBegin;
    while (bBegin + 1 < bEnd && b[bBegin] == '0') ++bBegin;
    // Leading zeros are skipped but one digit is always kept, so a longer run is the larger
    // number: "007" against "10" becomes "7" against "10", lengths 1 and 2, giving -1.
    std::size_t aLength = aEnd - aBegin;
    std::size_t bLength = bEnd - bBegin;
    if (aLength != bLength) return aLength < bLength ? -1 : 1;
    // With equal lengths, digit order equals numeric order.
    int order = a.compare(aBegin, aLength, b, bBegin, bLength);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace

int ComparePortNames(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[i])) {
            std::size_t aEnd = DigitRunEnd(a, i);
            std::size_t bEnd = DigitRunEnd(b, i);
            if (int order = CompareNumbers(a, i, aEnd, b, i, bEnd)) return order;
            // Both texts go on from the end of a's run (one common index).
            i = aEnd;
            continue;
        }
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool InsertPortName(std::vector<std::string>& list, const std::string& name) {
    auto place = std::lower_bound(list.begin(), list.end(), name, [](const std::string& entry, const std::string& n) {
        return ComparePortNames(entry, n) < 0;
    });
    // An entry that compares equal blocks the insert, so the list never holds duplicates.
    if (place != list.end() && ComparePortNames(*place, name) == 0) return false;
    list.insert(place, name);
    return true;
}

bool ContainsPortName(const std::vector<std::string>& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& entry) { return entry == name; });
}
