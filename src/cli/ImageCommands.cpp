/*
 * Turns pictures of a document into PNG files: the map of one level, or the wall and object
 * pictures of each episode. Both ways select an episode and decode it first, because the level,
 * wall and object tables hold one episode at a time. The helpers included above do the painting
 * and encoding. A refusal or a failed write ends the run with a message on err; pictures written
 * before it stay on disk.
 */
#include "cli/ImageCommands.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

#include "cli/Commands.h"
#include "imageeditor/ImageExchange.h"
#include "model/EpisodeCodec.h"
#include "widgets/paint/MapImage.h"
#include "widgets/paint/PngFile.h"

namespace corvane::cli {

namespace {

// The format must take two or three ints; a third number the format does not use is ignored. A
// name longer than 63 characters is cut, not written past the buffer.
std::string Numbered(const char* format, int a, int b, int c = 0) {
    char name[64];
    std::snprintf(name, sizeof name, format, a, b, c);
    return name;
}

}  // namespace

// Episode 0, wall 7 with corner gives "episode00-wall07-corner.png". The widths are minimums, so a
// number of 100 or more takes the digits it needs.
std::string WallPictureFileName(int episode, int wall, bool corner) {
    return Numbered(corner ? "episode%02d-wall%02d-corner.png" : "episode%02d-wall%02d.png", episode, wall);
}

std::string ObjectPictureFileName(int episode, int object, int picture) {
    return Numbered("episode%02d-object%03d-picture%02d.png", episode, object, picture);
}

int RenderLevel(EditorModel& model, int episode, int level, int gridSize, const std::string& output, std::ostream& err) {
    if (episode < 0 || episode >= model.episodeCount) {
        err << "corvane-ep: render: there is no episode " << episode << "; the file holds " << model.episodeCount
            << " (counted from 0).\n";
        return kExitFailed;
    }
    // DecodeEpisode takes the episode from the selection, so its range is checked before this. The
    // level can be checked only afterwards, as levelCount comes from the decoding.
    model.selectedEpisode = episode;
    // Damage alone is no refusal here: it is mentioned only when the requested level is not among
    // those decoded.
    const DecodeSection damaged = DecodeEpisode(model);
    if (level < 0 || level >= model.levelCount) {
        err << "corvane-ep: render: episode " << episode << " has no level " << level << "; it holds "
            << model.levelCount << " (counted from 0)"
            << (damaged != DecodeSection::None ? ", reading stopped at damaged data" : "") << ".\n";
        return kExitFailed;
    }
    if (model.levels[level].kind != LevelKind::Action) {
        err << "corvane-ep: render: level " << level << " of episode " << episode
            << " is a story text level, which has no map.\n";
        return kExitFailed;
    }
    // The two paint calls take no level argument and rely on this selection, which stays set after
    // the return.
    model.selectedLevel = level;
    if (const Outcome paintable = CanPaintMapImage(model, gridSize); !paintable) {
        err << "corvane-ep: render: " << paintable.Reason() << "\n";
        return kExitFailed;
    }
    const QImage image = PaintMapImage(model, gridSize);
    if (const Outcome written = WritePngFile(image, output); !written) {
        err << "corvane-ep: " << output << ": " << written.Reason() << "\n";
        return kExitFailed;
    }
    return kExitOk;
}

int WritePictures(EditorModel& model, const std::string& directory, int scale, std::ostream& out, std::ostream& err) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    // create_directories reports no error for a folder that exists already, so the path itself is
    // tested too. If only that test fails, there is no system message to add.
    if (error || !std::filesystem::is_directory(directory)) {
        err << "corvane-ep: " << directory << ": the folder cannot be made"
            << (error ? ": " + error.message() : std::string()) << ".\n";
        return kExitFailed;
    }
    // One buffer serves all pictures, sized for the largest at this scale: with scale 3 each
    // picture pixel needs 9. The cast comes first so that the product is computed in size_t and
    // not in int.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kMaxPictureSide) * kMaxPictureSide * scale * scale);
    int written = 0;
    // One picture; false stops everything (a failed write).
    auto write = [&](const PictureSlot& picture, int transposed, const std::string& name) {
        int width = 0, height = 0;
        // Width and height come back in picture pixels, so a 64 x 32 picture at scale 2 becomes a
        // PNG of 128 x 64.
        PictureImagePixels(picture, transposed, scale, pixels, width, height);
        if (width == 0 || height == 0) {
            out << name << ": skipped, the picture is empty (" << width << " x " << height << ")\n";
            // An empty picture counts as handled, not as a failure, so the loops go on; it is left
            // out of the total.
            return true;
        }
        const std::string path = (std::filesystem::path(directory) / name).string();
        if (const Outcome written = WritePngFile(ArgbImage(width * scale, height * scale, pixels), path);
            !written) {
            err << "corvane-ep: " << path << ": " << written.Reason() << "\n";
            return false;
        }
        ++written;
        return true;
    };
    for (int e = 0; e < model.episodeCount; ++e) {
        model.selectedEpisode = e;
        if (DecodeEpisode(model) != DecodeSection::None)
            out << "episode " << e << " is damaged; writing the pictures that could be read\n";
        for (int w = 0; w < model.wallCount; ++w) {
            if (!write(model.walls[w].image, 1, WallPictureFileName(e, w, false))) return kExitFailed;
            // A corner picture is written only while the wall uses it; one that is stored but
            // switched off gets no file and no message.
            if (model.walls[w].useCornerImage != 0 &&
                !write(model.walls[w].cornerImage, 1, WallPictureFileName(e, w, true)))
                return kExitFailed;
        }
        for (int o = 0; o < model.objectCount; ++o)
            for (int p = 0; p < model.objects[o].pictureCount; ++p)
                if (!write(model.objects[o].pictures[p].picture, 0, ObjectPictureFileName(e, o, p))) return kExitFailed;
    }
    // The tables still hold the last episode, but none is left selected.
    model.selectedEpisode = -1;
    out << written << (written == 1 ? " picture" : " pictures") << " written to " << directory << "\n";
    return kExitOk;
}

}  // namespace corvane::cli
