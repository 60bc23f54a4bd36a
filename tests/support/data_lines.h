// Reads a generated table of the data/ folder: its lines without comments
// ("#" first) and blank lines. An empty result means the file is missing.
#pragma once

#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::string> ReadDataLines(const char *name)
{
    std::vector<std::string> lines;
    std::ifstream in(std::string(LINKDESK_TEST_DATA_DIR "/") + name);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}
