// The natural order of port names and the sorted list they are kept in.
#pragma once

#include <string>
#include <vector>

// -1, 0 or 1. Runs of digits at the same place compare as numbers, every
// other character as a code unit (case-sensitive); at the end the shorter
// text comes first. So COM2 < COM10 < COM10A and ttyUSB2 < ttyUSB10.
int ComparePortNames(const std::string& a, const std::string& b);

// Inserts name at its place in the naturally ordered list; a name already
// present is not inserted again. True when it was inserted.
bool InsertPortName(std::vector<std::string>& list, const std::string& name);

// True when the naturally ordered list holds name.
bool ContainsPortName(const std::vector<std::string>& list, const std::string& name);
