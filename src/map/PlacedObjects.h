// The placed objects of the selected action level and the hero start: entry 0
// of a level's placed list is the hero (its type byte holds the start
// direction in degrees / 2), every later entry names an object of the library
// or is one of the marker values 253, 254, 255. Every command acts on the
// selected level and its selected entry (selectedPlaced) and does nothing when
// either is missing.
//
// The object choice list of the map page holds the library's objects 0 ..
// objectCount - 1 followed by the three marker items "253", "254", "255";
// choice items are positions in that list (-1 for no choice).
#pragma once

#include "model/EditorModel.h"
#include "model/ObjectTypes.h"

namespace corvane {

inline constexpr int kPlacedMarkerCount = 3;   // items "253", "254", "255"

// Items of the object choice list: the library's objects, then the markers.
int ObjectChoiceCount(const EditorModel& model);

// The choice item the object choice shows after a rebuild: the selected
// object entry's (ObjectChoiceItem); with the hero or nothing selected, the
// user's `current` choice for the next "Add" while it names an item.
int ObjectChoiceShown(const EditorModel& model, int current);

// The choice item showing the selected object entry's type: the object's item
// or the marker's item. -1 for the hero, for no selection, and for a type that
// names no object of the library and is no marker.
int ObjectChoiceItem(const EditorModel& model);

// True when selectedPlaced names an entry of the selected level.
bool PlacedSelected(const EditorModel& model);

// Can-checks: true exactly when the command of the same name would act
// ("Delete" after the user's Yes; "Add" and the object choice may still be
// refused with PlacedOutcome::ReservedValue).
bool CanAddPlacedObject(const EditorModel& model);
bool CanMovePlacedUp(const EditorModel& model);
bool CanMovePlacedDown(const EditorModel& model);
bool CanChoosePlacedObject(const EditorModel& model);   // an object entry (not the hero) is selected
// The object choice is of use: it chooses what the next "Add" places, or the
// selected object entry's object.
bool CanUseObjectChoice(const EditorModel& model);
// "Set position" can be armed: an entry is selected and it is not `armed`
// yet (the map's pointer tool holds whether it is).
bool CanArmPlacement(const EditorModel& model, bool armed);
bool CanSetHeroDirection(const EditorModel& model);     // the list has a hero and an entry is selected
// "Delete" needs PlacedSelected.

// What "Add" and the object choice did. ReservedValue: the choice is one of
// the library's objects 253 and up, which a placed entry cannot name (the
// number would be read as a marker); nothing was changed.
enum class PlacedOutcome { Done, Unchanged, ReservedValue };

// "Add": appends an entry at cell (0, 0) and selects it (the page then arms
// "Set position" for it).
// The first entry of an empty list is the hero with direction 0; any later one
// takes its type from choice item `choiceItem`, or 0 when nothing is chosen.
// Nothing is added at 1024 entries.
PlacedOutcome AddPlacedObject(EditorModel& model, int choiceItem);

// "Delete" (the caller has asked): removes the selected entry; the entries
// after it move up one place and the selection stays at the same position, so
// it names the entry that followed. Deleting entry 0 makes the next entry the
// hero. False without a selection.
bool DeletePlacedObject(EditorModel& model);

// "Move up" / "Move down": exchange the selected object entry with its
// neighbour and follow it with the selection. The hero never moves and no
// entry moves in front of it. False when nothing moved.
bool MovePlacedUp(EditorModel& model);
bool MovePlacedDown(EditorModel& model);

// A click in the placed list.
void SelectPlaced(EditorModel& model, int index);

// Another item chosen in the object choice list: the selected object entry
// (never the hero) takes the item's type.
PlacedOutcome SetPlacedObjectChoice(EditorModel& model, int choiceItem);

// A click on map cell (column, row) first selects the first entry (in list
// order) standing on that cell. True when the selection changed.
bool PickPlacedAt(EditorModel& model, int column, int row);

// The placing click, after PickPlacedAt: moves the selected entry to cell
// (column, row) when that cell lies inside the map (the click ends the
// placement in every case). True when the entry was written.
bool PlaceSelectedAt(EditorModel& model, int column, int row);

// The hero direction edit: stores `degrees` / 2 (0..360 in, 0..180 stored)
// into entry 0 while any entry is selected. False when nothing was stored.
bool SetHeroDirection(EditorModel& model, int degrees);

// The hero's direction keys: a quarter turn clockwise (quarters 1) or
// counter-clockwise (-1), landing on the nearest quarter; and the nearest of
// the eight directions from the hero's cell toward cell (column, row) (0 up,
// clockwise, y growing down; kept in steps of 2 degrees, so a diagonal is
// stored as 44, 134, 224 or 314). They act while the selected action level has a
// hero, selected or not; false when nothing was stored (no hero, the hero's
// own cell, or the direction it already has).
bool CanTurnHero(const EditorModel& model);
bool TurnHero(EditorModel& model, int quarters);
bool PointHeroAt(EditorModel& model, int column, int row);


}  // namespace corvane
