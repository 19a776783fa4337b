/*
 * Allocates the editor's model as one zero-filled mapping and holds the small rules for reading
 * and setting its selection, names, texts and new levels. A selection counts only while its index
 * lies inside the current count, and a level also needs a selected episode. Setters cut or refuse
 * what does not fit, and views stop at the first zero or at the capacity.
 */
#include "model/EditorModel.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace corvane {

void ModelDeleter::operator()(EditorModel* model) const noexcept {
    // The memory comes from mmap, so it must go back through munmap with the same size, not
    // through delete.
    if (model != nullptr) munmap(model, sizeof(EditorModel));
}

ModelPtr AllocateModel() {
    // Anonymous private mappings are zero-filled on first touch; untouched
    // pages stay unmapped.
    void* memory = mmap(nullptr, sizeof(EditorModel), PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    return ModelPtr(static_cast<EditorModel*>(memory));
}

void ResetModelSelections(EditorModel& model) {
    model.episodeCount = 0;
    // Zero would look like the first entry, so nothing selected is -1. levelCount is left as it
    // is, but LevelSelected still fails because it asks for a valid episode first.
    model.selectedEpisode = -1;
    model.selectedWall = -1;
    model.selectedObject = -1;
    model.selectedLevel = -1;
    model.selectedPlaced = -1;
    model.fileName[0] = '\0';
}

bool EpisodeSelected(const EditorModel& model) {
    return ValidIndex(model.selectedEpisode, model.episodeCount);
}

bool LevelSelected(const EditorModel& model) {
    return EpisodeSelected(model) && ValidIndex(model.selectedLevel, model.levelCount);
}

LevelRecord* SelectedLevel(EditorModel& model) {
    return LevelSelected(model) ? &model.levels[model.selectedLevel] : nullptr;
}

const LevelRecord* SelectedLevel(const EditorModel& model) {
    return LevelSelected(model) ? &model.levels[model.selectedLevel] : nullptr;
}

void SetName(std::uint8_t (&name)[kNameBytes], std::string_view bytes) {
    const std::size_t n = std::min<std::size_t>(bytes.size(), kNameLength);
    // Clearing first keeps the tail and the 33rd byte zero: a 40-byte name keeps 32. The bytes
    // must not lie in name itself, as they would be wiped before the copy.
    std::memset(name, 0, kNameBytes);
    std::memcpy(name, bytes.data(), n);
}

std::string_view NameView(const std::uint8_t (&name)[kNameBytes]) {
    const auto* begin = reinterpret_cast<const char*>(name);
    return std::string_view(begin, strnlen(begin, kNameLength));
}

void NormaliseName(std::uint8_t (&name)[kNameBytes]) {
    const std::size_t n = NameView(name).size();
    std::memset(name + n, 0, kNameBytes - n);
}

bool SetFileName(EditorModel& model, std::string_view path) {
    // Both checks come before any write, so a refused path leaves the old one. 4095 bytes still
    // fit with the zero; an inner zero would cut the name when read.
    if (path.size() >= kFileNameBytes || path.find('\0') != std::string_view::npos) return false;
    std::memcpy(model.fileName, path.data(), path.size());
    model.fileName[path.size()] = '\0';
    return true;
}

std::string_view FileNameView(const EditorModel& model) {
    return std::string_view(model.fileName, strnlen(model.fileName, kFileNameBytes));
}

std::string_view TextView(const LevelRecord& level) {
    const auto* begin = reinterpret_cast<const char*>(level.text);
    return std::string_view(begin, strnlen(begin, kMaxTextLength));
}

void ResetLevelMap(LevelRecord& level) {
    level.width = 1;
    level.height = 1;
    // A zeroed cell means plain wall 0, so an empty edge has to be written as -1. Cells outside
    // the 1 x 1 map keep their old codes, and code that enlarges the map cannot assume them empty.
    level.cells[0][0].topWall = -1;
    level.cells[0][0].leftWall = -1;
    level.placedCount = 0;
    level.ceilingColor = 3;
    level.floorColor = 3;
}

void InitNewLevel(LevelRecord& level) {
    SetName(level.name, "Untitled");
    level.kind = LevelKind::Action;
    level.text[0] = 0;
    ResetLevelMap(level);
}

}  // namespace corvane
