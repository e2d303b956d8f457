// Questions the game's tests ask of the console lines the headless game logged.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

// How many lines hold `part`.
inline int CountLines(const std::vector<std::string>& lines, const std::string& part)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    }));
}

// The names of a name-sorted list, in its order.
template <class List>
std::vector<std::string> NamesIn(const List& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(static_cast<const char*>(list.GetAt(i)->GetName()));
    return names;
}
