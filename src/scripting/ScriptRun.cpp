/*
 * Runs JavaScript on the document, either for its effects or as a check that returns findings. Run
 * makes a new engine, hands ScriptHost to the prelude, evaluates the script under a Watchdog
 * thread and turns the way it ended into a ScriptResult. ScriptHost's private checks, such as
 * Episode, Level and Cell, also select what they name, because the editor commands they lead to
 * work on the selection and on the one episode decoded in the working tables. A failed check
 * raises an error in the script. RunCheckScriptFolder runs a folder's check scripts one by one and
 * orders their findings by episode.
 */
#include "scripting/ScriptRun.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QJSEngine>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "episodes/EpisodeCommands.h"
#include "model/PartLibrary.h"
#include "model/PartJson.h"
#include "map/Regions.h"
#include "episodes/LevelParts.h"
#include "find/Find.h"
#include "map/MapTools.h"
#include "map/PlacedObjects.h"
#include "model/DocumentHistory.h"
#include "model/EpisodeCodec.h"
#include "model/InputFile.h"
#include "model/MapCells.h"
#include "model/ObjectTypes.h"
#include "model/Picture.h"
#include "model/Place.h"
#include "objects/ObjectCommands.h"
#include "scripting/ScriptPrelude.h"
#include "story/StoryText.h"
#include "walls/WallLibrary.h"

namespace corvane {

namespace {

// Document bytes map one to one to the first 256 characters, so Bytes(Text(b)) gives b back. The
// length is passed along because a view need not end in a zero.
QString Text(std::string_view bytes) { return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// Characters outside ISO-8859-1 become '?', as everywhere in the editor.
std::string Bytes(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) bytes.push_back(c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?');
    return bytes;
}

// For text that leaves the program, such as printed lines and messages; names and texts kept in
// the document go through Bytes instead.
std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// The plain calls the script objects are built on. Each checks its arguments
// as the editor's commands check theirs and throws an error naming what is
// wrong; an episode the script reaches is decoded into the working tables,
// the one before it stored.
class ScriptHost : public QObject {
    Q_OBJECT
public:
    // The host keeps references to all three, so the model, the engine and the options must
    // outlive it.
    ScriptHost(EditorModel& model, QJSEngine& engine, const ScriptOptions& options)
        : model_(model), engine_(engine), options_(options) {}

    Q_INVOKABLE int episodeCount() { return model_.episodeCount; }
    Q_INVOKABLE QString episodeName(int e) {
        // Episode has already thrown when it returns false. The value returned here goes unseen,
        // as the engine raises the pending error once the call is back in the script. The other
        // calls follow the same pattern.
        if (!Episode(e)) return {};
        return Text(NameView(model_.episodes[e].name));
    }
    Q_INVOKABLE void setEpisodeName(int e, const QString& name) {
        // Writable comes first, so that a check script is refused before another episode is stored
        // and decoded on its behalf.
        if (!Writable()) return;
        if (!Episode(e)) return;
        // RenameEpisode takes no number: it works on the selected episode, which Episode(e) has
        // just made e.
        RenameEpisode(model_, Bytes(name));
    }
    // What = 0 levels, 1 walls, 2 objects.
    Q_INVOKABLE int count(int e, int what) {
        if (!Episode(e)) return 0;
        // The counts belong to the working tables, which hold episode e once Episode(e) has
        // returned true.
        return what == 0 ? model_.levelCount : what == 1 ? model_.wallCount : model_.objectCount;
    }

    Q_INVOKABLE QString levelName(int e, int l) { return Level(e, l) ? Text(NameView(model_.levels[l].name)) : QString(); }
    Q_INVOKABLE void setLevelName(int e, int l, const QString& name) {
        if (!Writable()) return;
        // Level(e, l) leaves l selected, and that is the level RenameLevel changes.
        if (Level(e, l)) RenameLevel(model_, Bytes(name));
    }
    Q_INVOKABLE int levelKind(int e, int l) { return Level(e, l) ? static_cast<int>(model_.levels[l].kind) : 0; }
    Q_INVOKABLE void setLevelKind(int e, int l, int kind) {
        if (!Writable()) return;
        if (Level(e, l)) SetLevelKind(model_, static_cast<LevelKind>(kind));
    }
    // Which = 0 width, 1 height, 2 ceiling, 3 floor.
    Q_INVOKABLE int levelValue(int e, int l, int which) {
        if (!ActionLevel(e, l)) return 0;
        const LevelRecord& level = model_.levels[l];
        const int values[] = {level.width, level.height, level.ceilingColor, level.floorColor};
        // A wrong `which` is brought into the table's range instead of reading past its end.
        return values[std::clamp(which, 0, 3)];
    }
    Q_INVOKABLE void setLevelValue(int e, int l, int which, int value) {
        if (!Writable()) return;
        if (!ActionLevel(e, l)) return;
        const char* names[] = {"width", "height", "ceiling", "floor"};
        // The one range test serves two kinds of value: sizes run from 1 to kMaxMapDimension,
        // colours from 0 to 3.
        const int high = which < 2 ? kMaxMapDimension : 3;
        const int low = which < 2 ? 1 : 0;
        if (value < low || value > high)
            return Throw(std::string("a level's ") + names[which] + " is " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not " + std::to_string(value));
        // These commands act on the selected level, which ActionLevel has set to l above.
        if (which == 0) SetMapWidth(model_, value);
        if (which == 1) SetMapHeight(model_, value);
        if (which == 2) SetCeilingColor(model_, value);
        if (which == 3) SetFloorColor(model_, value);
    }
    Q_INVOKABLE QString levelText(int e, int l) {
        if (!Level(e, l)) return {};
        // Throw returns nothing, so the comma expression calls it first and then yields the value
        // that the return type asks for. The same form stands wherever a call with a result
        // refuses its arguments.
        if (model_.levels[l].kind == LevelKind::Action) return Throw("level " + std::to_string(l) + " is an action level and has no text"), QString();
        return Text(TextView(model_.levels[l]));
    }
    Q_INVOKABLE void setLevelText(int e, int l, const QString& text) {
        if (!Writable()) return;
        if (!Level(e, l)) return;
        if (model_.levels[l].kind == LevelKind::Action) return Throw("level " + std::to_string(l) + " is an action level and has no text");
        const std::string bytes = Bytes(text);
        // The text field cuts a longer text; a script is told instead.
        if (bytes.size() > static_cast<std::size_t>(kMaxTextLength) &&
            NormaliseStoryText(bytes).size() == static_cast<std::size_t>(kMaxTextLength))
            return Throw("a story text holds at most " + std::to_string(kMaxTextLength) + " characters");
        StoreSelectedStoryText(model_, bytes);
    }

    Q_INVOKABLE int edge(int e, int l, int x, int y, int top) {
        if (!Cell(e, l, x, y)) return -1;
        const MapCell& cell = model_.levels[l].cells[x][y];
        // The cells are indexed by column first, then row. A top of 0 means the left edge, any
        // other value the top edge.
        return top ? cell.topWall : cell.leftWall;
    }
    Q_INVOKABLE void setEdge(int e, int l, int x, int y, int top, int code) {
        if (!Writable()) return;
        if (!Cell(e, l, x, y)) return;
        // The library is consulted for codes from 0 up; a negative code names no wall to look up
        // and goes on to the write.
        if (code >= 0) {
            const int wall = WallCodeIndex(static_cast<WallCode>(code));
            if (wall >= model_.wallCount)
                return Throw("wall " + std::to_string(wall) + " is not in the library (it holds " +
                             std::to_string(model_.wallCount) + (model_.wallCount == 1 ? " wall)" : " walls)"));
        }
        LevelRecord& level = model_.levels[l];
        WallCode& field = top ? level.cells[x][y].topWall : level.cells[x][y].leftWall;
        // An edge that has the code already is left alone, so a script that sets it again does not
        // mark the level as touched.
        if (field == code) return;
        // The level is touched before the field is written. The other setters that write the
        // tables themselves keep this order too, and new ones should follow it.
        TouchLevel(model_, l);
        field = static_cast<WallCode>(code);
    }

    Q_INVOKABLE int placedCount(int e, int l) { return ActionLevel(e, l) ? model_.levels[l].placedCount : 0; }
    // Which = 0 x, 1 y, 2 type.
    Q_INVOKABLE int placed(int e, int l, int k, int which) {
        // Entry checks k against the list's length, and entry 0 is the hero, whose type field
        // holds its direction.
        if (!Entry(e, l, k)) return 0;
        const PlacedObject& entry = model_.levels[l].placed[k];
        return which == 0 ? entry.x : which == 1 ? entry.y : entry.type;
    }
    Q_INVOKABLE void setPlaced(int e, int l, int k, int which, int value) {
        if (!Writable()) return;
        if (!Entry(e, l, k)) return;
        LevelRecord& level = model_.levels[l];
        if (which == 2) {
            // A type written to entry 0 would be read as an angle, so the script is sent to the
            // call that sets the direction.
            if (k == 0) return Throw("the hero's type is its direction: set its direction");
            if (!PlaceableType(value)) return;
        } else if (value < 0 || value >= (which == 0 ? level.width : level.height)) {
            // x is measured against the width and y against the height. As the map sizes are
            // checked here, the cast to a byte below does not lose anything for a coordinate
            // inside a map of up to 256 cells.
            return Throw(std::string(which == 0 ? "x" : "y") + " " + std::to_string(value) + " is outside the " +
                         std::to_string(level.width) + " x " + std::to_string(level.height) + " map");
        }
        TouchLevel(model_, l);
        PlacedObject& entry = level.placed[k];
        (which == 0 ? entry.x : which == 1 ? entry.y : entry.type) = static_cast<std::uint8_t>(value);
    }
    Q_INVOKABLE void setHeroDirection(int e, int l, int degrees) {
        if (!Writable()) return;
        if (!Entry(e, l, 0)) return;
        if (degrees < 0 || degrees > kMaxHeroDirection)
            return Throw("a direction is 0 to 360 degrees, not " + std::to_string(degrees));
        // The hero is entry 0 of the placed list, and selecting it first points SetHeroDirection
        // at it.
        model_.selectedPlaced = 0;
        SetHeroDirection(model_, degrees);
    }
    // The hero at cell x, y facing `degrees`; a level without one gets it.
    Q_INVOKABLE void setHero(int e, int l, int x, int y, int degrees) {
        if (!Writable()) return;
        if (!Cell(e, l, x, y)) return;
        if (degrees < 0 || degrees > kMaxHeroDirection)
            return Throw("a direction is 0 to 360 degrees, not " + std::to_string(degrees));
        LevelRecord& level = model_.levels[l];
        TouchLevel(model_, l);
        // The direction is kept in steps of two degrees so that 360 fits a byte: 270 is stored as
        // 135, and 271 as 135 too.
        level.placed[0] = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(degrees / 2)};
        // A level with an empty list now has one entry; a longer list keeps its length, since just
        // entry 0 was replaced.
        level.placedCount = std::max(level.placedCount, 1);
    }
    Q_INVOKABLE int addPlaced(int e, int l, int x, int y, int type) {
        if (!Writable()) return -1;
        // The type is checked after the cell, because PlaceableType looks at the object count of
        // the episode that Cell has loaded.
        if (!Cell(e, l, x, y) || !PlaceableType(type)) return -1;
        LevelRecord& level = model_.levels[l];
        if (level.placedCount >= kMaxPlaced)
            return Throw("the level's placed list is full (" + std::to_string(kMaxPlaced) + " entries)"), -1;
        TouchLevel(model_, l);
        // Index 0 belongs to the hero, so an object goes to index 1 at the earliest. A list of 5
        // puts it at 5 and then counts 6.
        const int k = std::max(level.placedCount, 1);
        // An empty list gets a hero as well, in the same cell and with direction 0. Without it
        // entry 0 would hold whatever was there before, and the count of 2 would make that the
        // hero.
        if (level.placedCount == 0) level.placed[0] = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0};
        level.placed[k] = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(type)};
        level.placedCount = k + 1;
        return k;
    }
    Q_INVOKABLE void removePlaced(int e, int l, int k) {
        if (!Writable()) return;
        if (!Entry(e, l, k)) return;
        // Removing entry 0 would move the next object into the hero's place.
        if (k == 0) return Throw("the hero cannot be removed");
        // DeletePlacedObject takes no index; it works on the selected entry.
        model_.selectedPlaced = k;
        DeletePlacedObject(model_);
    }
    Q_INVOKABLE void room(int e, int l, int left, int top, int right, int bottom, int wall) {
        if (!Writable()) return;
        // Block loads the episode, so LibraryWall after it compares the wall with the right
        // library. In the other order it could test against the tables of another episode.
        if (!Block(e, l, left, top, right, bottom) || !LibraryWall(wall)) return;
        MapRoom(model_, MapMode::Select, CellBlock{left, top, right, bottom}, wall);
    }
    Q_INVOKABLE void clearBlock(int e, int l, int left, int top, int right, int bottom) {
        if (!Writable()) return;
        if (Block(e, l, left, top, right, bottom)) MapClearBlock(model_, MapMode::Select, CellBlock{left, top, right, bottom});
    }

    // Which = 0 whether the wall has a corner picture.
    Q_INVOKABLE int wallValue(int e, int w, int) {
        if (!Episode(e)) return 0;
        if (w < 0 || w >= model_.wallCount) return Throw("there is no wall " + std::to_string(w)), 0;
        return model_.walls[w].useCornerImage != 0;
    }
    // Of = 0 a wall's face, 1 its corner, 2 an object's picture `p`.
    Q_INVOKABLE QVariantMap picture(int e, int of, int index, int p) {
        if (!Episode(e)) return {};
        const PictureSlot* slot = nullptr;
        if (of < 2) {
            if (index < 0 || index >= model_.wallCount) return Throw("there is no wall " + std::to_string(index)), QVariantMap();
            slot = of == 0 ? &model_.walls[index].image : &model_.walls[index].cornerImage;
        } else {
            if (!Object(index)) return {};
            // A picture number the object does not have gives an empty map and no error, unlike a
            // wall or object number that does not exist.
            if (p < 0 || p >= model_.objects[index].pictureCount) return {};
            slot = &model_.objects[index].pictures[p].picture;
        }
        const PictureHeader header = ReadPictureHeader(*slot);
        // The script sees this map as an object with the four named properties.
        return {{"width", header.width}, {"height", header.height}, {"depth", header.depth}, {"masked", header.masked}};
    }
    // Which = 0 parameter `slot`, 1 frame `slot`, 2 the picture count.
    Q_INVOKABLE int objectValue(int e, int o, int which, int slot) {
        if (!Episode(e) || !Object(o)) return 0;
        const ObjectRecord& object = model_.objects[o];
        if (which == 2) return object.pictureCount;
        // Reading brings a slot into range, while setParam refuses one that is outside it.
        return which == 0 ? object.params[std::clamp(slot, 0, kParamCount - 1)]
                          : object.frames[std::clamp(slot, 0, kFrameCount - 1)];
    }
    Q_INVOKABLE void setParam(int e, int o, int slot, int value) {
        if (!Writable()) return;
        if (!Episode(e) || !Object(o)) return;
        if (slot < 0 || slot >= kParamCount)
            return Throw("a parameter slot is 0 to " + std::to_string(kParamCount - 1) + ", not " + std::to_string(slot));
        // Parameter 0 is the object's type code, the one slot whose value is limited here.
        if (slot == 0 && (value < 0 || value >= kObjectTypeCount))
            return Throw("a type code is 0 to " + std::to_string(kObjectTypeCount - 1) + ", not " + std::to_string(value));
        if (model_.objects[o].params[slot] == value) return;
        TouchObject(model_, o);
        model_.objects[o].params[slot] = value;
    }

    // A block of level `l` as a part's text (the clipboard's JSON form): its
    // edges, its right and bottom border, the objects in it, the walls and
    // objects they use.
    Q_INVOKABLE QString copyRegion(int e, int l, int left, int top, int right, int bottom) {
        // Besides checking the corners, Block selects the episode and the level that CopyRegion
        // reads from the model.
        if (!Block(e, l, left, top, right, bottom)) return {};
        if (!CopyRegion(model_, CellBlock{left, top, right, bottom}, Scratch(), false))
            return Throw("the block cannot be copied"), QString();
        // The text is made from the scratch part at once, since the next copy or paste overwrites
        // it.
        return QString::fromStdString(PartText(Scratch()));
    }
    // A part's text pasted: a region with its top-left cell at x, y of level
    // `l`; a level appended to the episode (l -1); walls and objects added to
    // its library (l -1). The walls and objects it uses are matched or added.
    // Returns the new level's number, or -1.
    Q_INVOKABLE int paste(int e, int l, int x, int y, const QString& text) {
        if (!Writable() || !Episode(e)) return -1;
        Part& part = Scratch();
        if (const Outcome read = ReadPart(text.toStdString(), part); !read) return Throw("the part " + read.Reason()), -1;
        if (part.kind == PartKind::Region) {
            // A part carries its own kind, so l has to agree with it: a region needs a level,
            // while levels and libraries take -1.
            if (l < 0) return Throw("a block of a map is pasted onto a level: level.paste(text, x, y)"), -1;
            if (!Cell(e, l, x, y)) return -1;
            const PasteOutcome pasted = PasteRegion(model_, part, x, y);
            if (!pasted) return Throw(pasted.Reason()), -1;
            // -1 is the normal result here as well, because a region makes no new level. Failure
            // shows as an error thrown in the script, not in the number.
            return -1;
        }
        if (l >= 0) return Throw("a level or library part is pasted into the episode: episode.paste(text)"), -1;
        if (part.kind == PartKind::Level) {
            const OutcomeOf<LevelInserted> inserted = InsertLevelPart(model_, part);
            if (!inserted) return Throw(inserted.Reason()), -1;
            // InsertLevelPart appends, so the new level is the last one.
            return model_.levelCount - 1;
        }
        const OutcomeOf<LibraryPasted> added = PasteLibraryPart(model_, part);
        if (!added) return Throw(added.Reason()), -1;
        return -1;
    }

    Q_INVOKABLE int addLevel(int e, int kind) {
        if (!Writable()) return -1;
        if (!Episode(e)) return -1;
        // AddLevel reports failure when there is no room, which is turned into the script's error.
        // On success the new level is the last one.
        if (!AddLevel(model_)) return Throw("the episode holds " + std::to_string(kMaxLevels) + " levels already"), -1;
        const int l = model_.levelCount - 1;
        // SetLevelKind changes the selected level, so the new one is selected first; otherwise the
        // level the script used before would change its kind.
        model_.selectedLevel = l;
        if (kind != 0) SetLevelKind(model_, LevelKind::StoryText);
        return l;
    }
    Q_INVOKABLE int addWall(int e) {
        if (!Writable()) return -1;
        if (!Episode(e)) return -1;
        if (!AddWall(model_)) return Throw("the wall library is full (" + std::to_string(kMaxWalls) + " walls)"), -1;
        return model_.wallCount - 1;
    }
    Q_INVOKABLE int addObject(int e) {
        if (!Writable()) return -1;
        if (!Episode(e)) return -1;
        if (!AddObject(model_)) return Throw("the object library is full (" + std::to_string(kMaxObjects) + " objects)"), -1;
        return model_.objectCount - 1;
    }

    Q_INVOKABLE QVariantList find(const QString& query) {
        const OutcomeOf<FindQuery> parsed = ParseFindQuery(std::string_view(Bytes(query)));
        if (!parsed) return Throw(parsed.Reason()), QVariantList();
        FindResults found;
        FindPlaces(model_, parsed.Value(), found, kMaxFound);
        // total counts all matches, also those beyond the kMaxFound that are kept. A list that was
        // cut is refused as a whole, so a script cannot take part of the places for all of them.
        if (found.total > static_cast<std::int64_t>(kMaxFound))
            return Throw("the query finds " + std::to_string(found.total) + " places, more than " +
                         std::to_string(kMaxFound) + " a script takes at once; narrow it with episode or level"),
                   QVariantList();
        QVariantList places;
        for (const Found& f : found.places) {
            const Place& p = f.place;
            QVariantMap place{{"episode", p.episode}, {"what", Text(f.what)}, {"line", Text(FoundLine(f))}};
            // The fields of the place are added under their own names to the three set above;
            // "textLine" is passed as the name for the text line, as "line" is taken.
            ForEachPlaceField(p, "textLine", [&](const char* name, const auto& value) { place[name] = value; });
            places.push_back(place);
        }
        return places;
    }
    Q_INVOKABLE int replace(const QString& query, const QString& value) {
        if (!Writable()) return 0;
        const OutcomeOf<FindQuery> parsed = ParseFindQuery(std::string_view(Bytes(query)));
        if (!parsed) return Throw(parsed.Reason()), 0;
        const OutcomeOf<Replacement> with = ParseReplacement(parsed.Value(), Bytes(value));
        if (!with) return Throw(with.Reason()), 0;
        std::int64_t places = 0;
        for (int e = 0; e < model_.episodeCount; ++e) {
            // A query without an episode holds a negative number here and goes through the whole
            // document.
            if (parsed.Value().episode >= 0 && e != parsed.Value().episode) continue;
            // Episode stores the tables of the episode before and decodes this one, which
            // ReplaceInWorkingTables then changes. An error ends the loop; what was replaced in
            // earlier episodes is not taken back here.
            if (!Episode(e)) return 0;
            const OutcomeOf<ReplaceCount> done = ReplaceInWorkingTables(model_, parsed.Value(), with.Value());
            if (!done) return Throw("episode " + std::to_string(e) + ": " + done.Reason()), 0;
            places += done.Value().places;
        }
        // The sum is kept in 64 bits and held to the largest int for the script.
        return static_cast<int>(std::min<std::int64_t>(places, INT32_MAX));
    }

    Q_INVOKABLE void print(const QString& line) {
        // The print function is optional; without one the lines are dropped.
        if (options_.print) options_.print(Utf8(line));
    }

    // Stores the selected episode; false with the reason when it does not fit.
    bool StoreSelected(std::string& reason) {
        // With no episode selected the working tables belong to nothing, so there is nothing to
        // store and that counts as success.
        if (!EpisodeSelected(model_)) return true;
        // The stored slot is touched before EncodeEpisode writes it from the working tables.
        TouchEpisode(model_, model_.selectedEpisode);
        const EncodeOutcome stored = EncodeEpisode(model_);
        if (stored.IsDone()) return true;
        reason = "episode " + std::to_string(model_.selectedEpisode) + " cannot be stored: " + stored.Reason();
        return false;
    }

private:
    static constexpr std::size_t kMaxFound = 1 << 20;

    // Throw does not leave the C++ function: it leaves an error for the engine to raise, so the
    // caller must return straight after it without changing anything.
    void Throw(const std::string& message) { engine_.throwError(QJSValue::RangeError, Text(message)); }
    // One part serves all copies and pastes of a run. Its contents last until the next of them, so
    // do not hold on to the reference across calls.
    Part& Scratch() {
        if (!part_) part_ = AllocatePart();
        return *part_;
    }
    bool Writable() {
        if (!options_.readOnly) return true;
        Throw("a check reads the document and changes nothing");
        return false;
    }

    // Makes e the decoded episode. This is the base of the other checks, and cheap for an episode
    // that is selected already. Otherwise the current tables are stored first; if they do not fit,
    // the switch is refused and the script keeps the episode it had.
    bool Episode(int e) {
        if (e < 0 || e >= model_.episodeCount) return Throw("there is no episode " + std::to_string(e)), false;
        if (model_.selectedEpisode == e) return true;
        std::string reason;
        if (!StoreSelected(reason)) return Throw(reason), false;
        // Within an open edit the step keeps both: the stored slot and the
        // working tables read anew.
        TouchWorkingTables(model_);
        model_.selectedEpisode = e;
        if (const DecodeSection damaged = DecodeEpisode(model_); damaged != DecodeSection::None) {
            // With no episode selected StoreSelected has nothing to store, so tables read halfway
            // are not written over the damaged episode's bytes.
            model_.selectedEpisode = -1;
            return Throw("episode " + std::to_string(e) + " is damaged in its " + SectionName(damaged)), false;
        }
        return true;
    }
    bool Level(int e, int l) {
        if (!Episode(e)) return false;
        if (l < 0 || l >= model_.levelCount) return Throw("there is no level " + std::to_string(l)), false;
        // The selection is moved by reading calls too. Run notes it before the script and sets it
        // back after a run that succeeds.
        model_.selectedLevel = l;
        return true;
    }
    bool ActionLevel(int e, int l) {
        if (!Level(e, l)) return false;
        if (model_.levels[l].kind != LevelKind::Action) return Throw("level " + std::to_string(l) + " is a story text level"), false;
        return true;
    }
    bool Cell(int e, int l, int x, int y) {
        // ActionLevel must pass before the sizes are read: a story level has no map, and `level`
        // refers to the episode just loaded.
        if (!ActionLevel(e, l)) return false;
        const LevelRecord& level = model_.levels[l];
        if (x < 0 || y < 0 || x >= level.width || y >= level.height)
            return Throw("cell " + std::to_string(x) + "," + std::to_string(y) + " is outside the " +
                         std::to_string(level.width) + " x " + std::to_string(level.height) + " map"),
                   false;
        return true;
    }
    bool Block(int e, int l, int left, int top, int right, int bottom) {
        // Both corners are cells that belong to the block, so left equal to right is one column
        // wide. Once the corners are inside the map and in order, so are all cells between them.
        if (!Cell(e, l, left, top) || !Cell(e, l, right, bottom)) return false;
        if (right < left || bottom < top) return Throw("a block's right and bottom come after its left and top"), false;
        return true;
    }
    bool Entry(int e, int l, int k) {
        if (!ActionLevel(e, l)) return false;
        // The level is known to be an action level here, so k is compared with the list of the
        // right level.
        if (k < 0 || k >= model_.levels[l].placedCount) return Throw("there is no placed entry " + std::to_string(k)), false;
        return true;
    }
    // Object and LibraryWall take no episode: they test against the tables as they stand, so
    // Episode must have succeeded before them.
    bool Object(int o) {
        if (o < 0 || o >= model_.objectCount) return Throw("there is no object " + std::to_string(o)), false;
        return true;
    }
    bool LibraryWall(int wall) {
        if (wall < 0 || wall >= model_.wallCount)
            return Throw("wall " + std::to_string(wall) + " is not in the library (it holds " +
                         std::to_string(model_.wallCount) + (model_.wallCount == 1 ? " wall)" : " walls)")),
                   false;
        return true;
    }
    bool PlaceableType(int type) {
        // Types share one byte with the markers, so an object whose number reaches
        // kFirstPlacedMarker cannot be placed even if the library holds it. With 10 objects the
        // types 0 to 9 pass, and the markers up to 255.
        if (type >= 0 && type < std::min(model_.objectCount, kFirstPlacedMarker)) return true;
        if (type >= kFirstPlacedMarker && type <= 255) return true;
        return Throw("type " + std::to_string(type) + " names no object of the library (it holds " +
                     std::to_string(model_.objectCount) + ") and no marker (253 to 255)"),
               false;
    }

    EditorModel& model_;
    QJSEngine& engine_;
    const ScriptOptions& options_;
    PartPtr part_;   // made when a script first copies or pastes
};

// The process's resident bytes, from /proc; 0 when they cannot be read.
std::size_t ResidentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    unsigned long pages = 0, resident = 0;
    const int read = std::fscanf(statm, "%lu %lu", &pages, &resident);
    std::fclose(statm);
    // The first two fields of statm are the total and the resident size in pages; the second is
    // multiplied by the page size. A result of 0 is not above the watchdog's start value, so a
    // failed reading does not stop a script.
    return read == 2 ? static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

// Stops the engine when the time is up or the process has grown past the
// limit; looks every 20 ms until the run ends.
class Watchdog {
public:
    // The memory in use now is the starting point, so the limit applies to growth during the run
    // and not to what the editor holds already. The deadline uses the steady clock, which changes
    // to the system time do not move.
    Watchdog(QJSEngine& engine, const ScriptOptions& options)
        : engine_(engine), start_(ResidentBytes()), limit_(options.memoryLimit),
          deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs)), stop_(options.stop),
          thread_([this] { Watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // done_ is set under the mutex, so the watcher cannot miss it between its test and its
            // wait. The join then makes sure that the thread no longer touches the engine once the
            // destructor returns.
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    bool TimedOut() const { return timedOut_; }
    bool TooLarge() const { return tooLarge_; }
    bool Stopped() const { return stopped_; }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_) {
            // The wait gives up the mutex, so the destructor can set done_ meanwhile. An early
            // wake-up does no harm, as all conditions are looked at afresh.
            wake_.wait_for(lock, std::chrono::milliseconds(20));
            if (done_) break;
            // The order decides which reason is reported when several hold: a stop asked for from
            // outside, then time, then memory. One flag at most is set, because the loop ends
            // after it.
            if (stop_ != nullptr && stop_->load()) {
                stopped_ = true;
            } else if (std::chrono::steady_clock::now() >= deadline_) {
                timedOut_ = true;
            } else if (const std::size_t now = ResidentBytes(); now > start_ && now - start_ > limit_) {
                tooLarge_ = true;
            } else {
                continue;
            }
            // The flag stands before the engine is interrupted, so the reason can be read by the
            // time evaluate returns. setInterrupted may be called from another thread.
            engine_.setInterrupted(true);
            break;
        }
    }

    QJSEngine& engine_;
    std::size_t start_;
    std::size_t limit_;
    std::chrono::steady_clock::time_point deadline_;
    const std::atomic<bool>* stop_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    // The flags are written by the watching thread and read by the one that runs the script
    // without the mutex, hence atomic.
    std::atomic<bool> timedOut_{false};
    std::atomic<bool> tooLarge_{false};
    std::atomic<bool> stopped_{false};
    // This member must stay last: members are initialised in the order they are declared, and the
    // thread uses all of the others as soon as it starts.
    std::thread thread_;
};

// "maze.js:12: ReferenceError: x is not defined": the line is the script's
// own, found in the error's stack (an error thrown by a call into the
// document carries the line of the script that made the call).
std::string ErrorMessage(const QJSValue& error, const std::string& name) {
    // The error's own line counts only when it stands in the script (a
    // syntax error has no stack); a line of the engine's own would mislead.
    QString file = error.property(QStringLiteral("fileName")).toString();
    if (file.startsWith(QStringLiteral("file:"))) file.remove(0, 5);
    // This line number is the fallback for when no frame below names the script. It is taken when
    // the error gives no file or the script's own, and is 0 otherwise.
    int line = file.isEmpty() || file == QString::fromStdString(name) ? error.property(QStringLiteral("lineNumber")).toInt() : 0;
    // Frames read "function@file:NAME:LINE", innermost first.
    const QString stack = error.property(QStringLiteral("stack")).toString();
    const QString script = QString::fromStdString(name);
    for (const QString& frame : stack.split(QLatin1Char('\n'))) {
        // What follows the last @ is the place, so a frame without a function name works as well.
        QString where = frame.section(QLatin1Char('@'), -1);
        if (where.startsWith(QStringLiteral("file:"))) where.remove(0, 5);
        const qsizetype colon = where.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        const int number = where.mid(colon + 1).toInt(&ok);
        // "maze.js:12" splits at its last colon into "maze.js" and 12. Frames of the prelude or
        // the check driver carry other names and are passed over, so the innermost frame of the
        // script itself wins.
        if (colon > 0 && ok && where.left(colon) == script) {
            line = number;
            break;
        }
    }
    // Without a known line the message is just "maze.js: " and the error's text.
    return name + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + Utf8(error.toString());
}

// The engine needs an application object; corvane-ep and the tests have
// none of their own, so the first run makes one that stays.
void NeedApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    // QCoreApplication keeps references to argc and argv for as long as it lives, so they are
    // static and not locals.
    static int argc = 1;
    static char name[] = "corvane-ep";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application = new QCoreApplication(argc, argv);
    (void)application;
}

}  // namespace

namespace {

// Calls each check finding's fields out of the script's objects, episode by
// episode, in the engine (so the watchdog covers it).
constexpr char kCheckDriver[] = R"js((function (check, only) {
    if (typeof check !== "function") throw new TypeError("a check script defines a function check(episode)");
    const found = [];
    for (const episode of document.episodes) {
        if (only >= 0 && episode.index !== only) continue;
        const list = check(episode);
        if (list === undefined || list === null) continue;
        if (!Array.isArray(list)) throw new TypeError("check(episode) returns an array of findings");
        for (const f of list) {
            if (f === null || typeof f !== "object" || typeof f.message !== "string" || f.message === "")
                throw new TypeError("a finding is an object with a message");
            const severity = f.severity === undefined ? "warning" : f.severity;
            if (severity !== "error" && severity !== "warning" && severity !== "note")
                throw new TypeError('a finding\'s severity is "error", "warning" or "note", not ' + JSON.stringify(severity));
            const number = (v, what) => {
                if (v === undefined) return -1;
                if (!Number.isInteger(v) || v < 0) throw new TypeError("a finding's " + what + " is a whole number from 0");
                return v;
            };
            found.push([episode.index, number(f.level, "level"), number(f.x, "x"), number(f.y, "y"),
                        number(f.entry, "entry"), severity, f.message]);
        }
    }
    return found;
}))js";

// One run in a fresh engine: the script, then `afterwards` (the check
// driver) when it is given. The model's selection is restored when done.
ScriptResult Run(EditorModel& model, const ScriptOptions& options, std::vector<ScriptFinding>* findings) {
    ScriptResult result;
    // The host's checks move both numbers while the script runs, so they are noted before anything
    // else happens.
    const std::int32_t episode = model.selectedEpisode, level = model.selectedLevel;
    NeedApplication();
    QJSEngine engine;
    // Declared after the engine, the host is destroyed before it.
    ScriptHost host(model, engine, options);
    std::string reason;
    // Edits still in the working tables are stored first, so the stored episodes are up to date
    // when the script starts. If they do not fit, the script is not run at all.
    if (!host.StoreSelected(reason)) return {ScriptStatus::Failed, options.name + ": " + reason};

    QJSValue args = engine.newArray(static_cast<quint32>(options.args.size()));
    for (std::size_t i = 0; i < options.args.size(); ++i)
        args.setProperty(static_cast<quint32>(i), QString::fromStdString(options.args[i]));
    engine.globalObject().setProperty(QStringLiteral("args"), args);
    engine.globalObject().setProperty(QStringLiteral("checking"), findings != nullptr);
    const QJSValue prelude = engine.evaluate(QString::fromUtf8(kScriptPrelude), QStringLiteral("corvane-prelude.js"));
    // The prelude evaluates to a function, which is called with the host's wrapper and the global
    // object to set up what scripts see.
    QJSValue made = prelude.call({engine.newQObject(&host), engine.globalObject()});
    // The host belongs to this function, not to the engine.
    QJSEngine::setObjectOwnership(&host, QJSEngine::CppOwnership);
    if (made.isError()) return {ScriptStatus::Failed, "corvane-prelude.js: " + Utf8(made.toString())};

    QJSValue outcome;
    bool timedOut = false, tooLarge = false, stopped = false;
    {
        // The clock starts here, after the prelude, and covers the script and the check driver
        // together. The inner block ends the watching thread before the result is worked out.
        Watchdog watchdog(engine, options);
        outcome = engine.evaluate(QString::fromUtf8(options.source.data(), static_cast<qsizetype>(options.source.size())),
                                  QString::fromStdString(options.name), 1);
        // The driver runs just when the script itself ended without an error, since it is the
        // script that defines check.
        if (findings != nullptr && !outcome.isError() && !engine.hasError()) {
            const QJSValue driver = engine.evaluate(QString::fromLatin1(kCheckDriver), QStringLiteral("corvane-checks.js"));
            // If the script defines no check, the property is undefined and the driver throws its
            // own TypeError.
            outcome = driver.call({engine.globalObject().property(QStringLiteral("check")), options.checkEpisode});
        }
        timedOut = watchdog.TimedOut();
        tooLarge = watchdog.TooLarge();
        stopped = watchdog.Stopped();
    }
    // An interrupted engine also ends with an error, so the watchdog's reasons are tested first;
    // the error branch would report the interruption as a fault of the script.
    if (stopped) {
        result = {ScriptStatus::Stopped, options.name + ": stopped"};
    } else if (timedOut) {
        // The number is cut to four characters: 2500 ms gives "2.50", 10000 ms gives "10.0".
        result = {ScriptStatus::Stopped, options.name + ": stopped after " + std::to_string(options.timeoutMs / 1000.0).substr(0, 4) + " s"};
    } else if (tooLarge) {
        result = {ScriptStatus::Failed, options.name + ": stopped: it used more than " +
                                             std::to_string(options.memoryLimit >> 20) + " MB of memory"};
    } else if (outcome.isError() || engine.hasError()) {
        // An error can come back as the result or be left pending in the engine; either way
        // ErrorMessage gets the error object.
        result = {ScriptStatus::Failed, ErrorMessage(outcome.isError() ? outcome : engine.catchError(), options.name)};
    } else if (!host.StoreSelected(reason)) {
        result = {ScriptStatus::Failed, options.name + ": " + reason};
    }
    if (result.status == ScriptStatus::Done && findings != nullptr) {
        // The outcome is the driver's array, one row a finding.
        const int count = outcome.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < count; ++i) {
            const QJSValue f = outcome.property(static_cast<quint32>(i));
            ScriptFinding finding;
            // The indexes follow the order in which kCheckDriver pushes the fields, so the two
            // must change together. Numbers the script left out arrive as -1.
            finding.episode = f.property(0).toInt();
            finding.level = f.property(1).toInt();
            finding.x = f.property(2).toInt();
            finding.y = f.property(3).toInt();
            finding.entry = f.property(4).toInt();
            finding.severity = Utf8(f.property(5).toString());
            finding.text = Utf8(f.property(6).toString());
            findings->push_back(std::move(finding));
        }
    }
    if (result.status != ScriptStatus::Done) return result;

    // The selection as it was.
    if (model.selectedEpisode != episode) {
        // The tables hold the episode the script ended on, stored just above, so the former one is
        // decoded again. When both are the same the tables are right as they are.
        model.selectedEpisode = episode;
        if (EpisodeSelected(model)) DecodeEpisode(model);
    }
    // If the noted level number is past the end, the last level is selected; with no levels that
    // is -1.
    model.selectedLevel = std::min(level, model.levelCount - 1);
    return result;
}

}  // namespace

ScriptResult RunScript(EditorModel& model, const ScriptOptions& options) { return Run(model, options, nullptr); }

ScriptResult RunCheckScript(EditorModel& model, const ScriptOptions& options, std::vector<ScriptFinding>& findings) {
    ScriptOptions checking = options;
    // A copy is made because the caller's options are const. It lives until Run returns, as the
    // host keeps a reference to it; with readOnly set, the host's writing calls throw.
    checking.readOnly = true;
    return Run(model, checking, &findings);
}

namespace {

// The limits here are also written out in the messages of ReadScriptFile and CheckScripts, so
// change both together.
constexpr std::size_t kMaxScriptBytes = 4 << 20;
constexpr std::size_t kMaxCheckScripts = 256;

// The check scripts of the folder, in the order of their names.
OutcomeOf<std::vector<std::filesystem::path>> CheckScripts(const std::string& dir) {
    std::vector<std::filesystem::path> scripts;
    std::error_code error;
    // The calls that take an error code report trouble through it instead of throwing. A missing
    // folder gives false here too.
    if (!std::filesystem::is_directory(dir, error)) return Outcome::Refused(dir + ": not a folder of check scripts.");
    // increment(error) replaces ++, which would throw. A reading error ends the loop and is told
    // apart from the normal end by the test after it.
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() == ".js") scripts.push_back(it->path());
        if (scripts.size() > kMaxCheckScripts) return Outcome::Refused(dir + ": more than 256 check scripts.");
    }
    if (error) return Outcome::Refused(dir + ": the folder could not be read.");
    // A directory lists its files in no fixed order, so sorting makes the runs and their findings
    // repeatable.
    std::sort(scripts.begin(), scripts.end());
    return OutcomeOf<std::vector<std::filesystem::path>>::Done(std::move(scripts));
}

}  // namespace

Outcome ReadScriptFile(const std::string& path, std::string& text) {
    OutcomeOf<std::string> read = ReadRegularTextFile(path, kMaxScriptBytes, "A script is at most 4 MiB.");
    if (!read) return read;
    // `text` is assigned after the reading succeeded; on failure the caller's string stays as it
    // was.
    text = std::move(read.Value());
    return {};
}

CheckFolderRun RunCheckScriptFolder(EditorModel& model, const std::string& dir, const CheckFolderOptions& options) {
    CheckFolderRun run;
    // A negative episode means all of them. A failure belongs to no episode, so it is then listed
    // under episode 0.
    const int episode = std::max(options.episode, 0);
    auto failed = [&](const std::string& rule, std::string text) {
        // A failure becomes a finding of severity "error" with no level, cell or entry, so it
        // reaches the user in the same list as the scripts' own findings.
        run.findings.push_back({rule, {episode, -1, -1, -1, -1, "error", std::move(text)}});
    };
    const OutcomeOf<std::vector<std::filesystem::path>> scripts = CheckScripts(dir);
    if (!scripts) {
        failed("script", scripts.Reason());
        return run;
    }
    for (const std::filesystem::path& path : scripts.Value()) {
        if (options.skip && options.skip(path.string())) continue;
        ScriptOptions script;
        script.name = path.filename().string();
        script.timeoutMs = options.timeoutMs;
        script.checkEpisode = options.episode;
        // The rule is the file name without its extension: "doors.js" gives "script:doors".
        const std::string rule = "script:" + path.stem().string();
        if (const Outcome read = ReadScriptFile(path.string(), script.source); !read) {
            failed(rule, script.name + ": " + read.Reason());
            // A script that cannot be read or run costs just its own findings; the loop goes on
            // with the next file.
            continue;
        }
        std::vector<ScriptFinding> findings;
        const ScriptResult ran = RunCheckScript(model, script, findings);
        if (ran.status != ScriptStatus::Done) {
            // Stopped scripts are also listed by path, in the form options.skip is asked about, so
            // a caller can pass them over in a later run.
            if (ran.status == ScriptStatus::Stopped) run.stopped.push_back(path.string());
            failed(rule, "the check could not run: " + ran.message);
            continue;
        }
        for (ScriptFinding& f : findings) run.findings.push_back({rule, std::move(f)});
    }
    // The sort is stable, so within an episode the findings stay in the order of the script names
    // and, for one script, in the order it returned them.
    std::stable_sort(run.findings.begin(), run.findings.end(), [](const CheckScriptFinding& a, const CheckScriptFinding& b) {
        return a.finding.episode < b.finding.episode;
    });
    return run;
}

Place ScriptPlace(const ScriptFinding& f) {
    Place place;
    place.episode = static_cast<std::int16_t>(f.episode);
    // Without a level the place means the episode as a whole, and any cell or entry given is
    // dropped.
    if (f.level < 0) return place;
    // The most exact detail decides: an entry before a cell, a cell before the level. A finding
    // with level 2, x 5 and no entry becomes a cell of level 2.
    place.kind = f.entry >= 0 ? PlaceKind::Placed : f.x >= 0 ? PlaceKind::Cell : PlaceKind::Level;
    place.level = static_cast<std::int16_t>(f.level);
    // A coordinate left out is -1 in the finding and becomes 0 in the place, so an x given without
    // a y points to row 0.
    place.x = static_cast<std::int16_t>(std::max(f.x, 0));
    place.y = static_cast<std::int16_t>(std::max(f.y, 0));
    place.index = static_cast<std::int16_t>(f.entry);
    return place;
}

}  // namespace corvane

#include "ScriptRun.moc"
