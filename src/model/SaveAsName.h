// The file name that Save As writes, from the name the user gave: an episode
// file's name ends in ".ep", so a name without an extension gets it, and a name
// with one ("house.v2") is kept as typed. Only the last part of the path counts
// ("old.files/house" has none), and a leading dot (".house") is no extension.
#pragma once

#include <string>

namespace corvane {

struct SaveAsName {
    std::string path;            // the file to write
    bool askToReplace = false;   // ".ep" was added and a file of that name exists:
                                 // the save dialog asked about another name, so ask again
};

SaveAsName EpisodeSaveAsName(const std::string& typed);

}  // namespace corvane
