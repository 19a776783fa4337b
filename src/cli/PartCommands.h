// corvane-ep extract and insert: a region or a whole level of an episode
// file as a part file (model/PartJson.h), and a part file brought into an
// episode (a level appended, a region pasted, walls and objects added), with
// its walls and objects matched in the episode's library or appended.
//
//   corvane-ep extract FILE.ep --episode N --level M [--region X,Y,W,H] -o PART.json
//   corvane-ep insert FILE.ep --episode N PART.json [--level M --at X,Y] -o OUT.ep
//
// Each run function takes its parsed options; exit codes as RunCli's. When
// the part does not fit (no room in the library or the placed list, 256
// levels, a region without --level), insert exits 2 with the reason and
// writes nothing.
#pragma once

#include <array>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace corvane::cli {

struct ExtractOptions {
    std::string file;
    int episode = 0;
    int level = 0;
    // --region X,Y,W,H: the block of W x H cells from cell (X, Y).
    std::optional<std::array<int, 4>> region;
    std::string output;
};
int RunExtract(const ExtractOptions& options, std::ostream& out, std::ostream& err);

struct InsertOptions {
    std::string file;
    std::string part;
    int episode = 0;
    // --level M --at X,Y: paste the region at cell (X, Y) of level M.
    std::optional<int> level;
    std::optional<std::array<int, 2>> at;
    std::string output;
};
int RunInsert(const InsertOptions& options, std::ostream& out, std::ostream& err);

// "3,4" or "3,4,10,12": exactly `count` whole numbers from -1000 to 1000,
// separated by commas; empty otherwise.
std::vector<int> NumberList(const std::string& text, std::size_t count);

}  // namespace corvane::cli
