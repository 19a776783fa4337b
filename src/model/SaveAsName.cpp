#include "model/SaveAsName.h"

#include <filesystem>
#include <system_error>

namespace corvane {

SaveAsName EpisodeSaveAsName(const std::string& typed) {
    SaveAsName name{typed, false};
    const std::size_t slash = typed.rfind('/');
    const std::string_view last = std::string_view(typed).substr(slash == std::string::npos ? 0 : slash + 1);
    const std::size_t dot = last.rfind('.');
    if (last.empty() || (dot != std::string_view::npos && dot > 0)) return name;
    name.path += ".ep";
    std::error_code error;
    // Whatever stands there (a file, a folder, a link): the save must not go on unasked.
    const std::filesystem::file_type type = std::filesystem::symlink_status(name.path, error).type();
    name.askToReplace = type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
    return name;
}

}  // namespace corvane
