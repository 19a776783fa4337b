// The tool settings the map views share: the mode, the wall and the door
// kind that the pointer tools draw with. The Level map page and the map
// window both read and set this one copy, so a mode chosen in one view is
// the mode of the other; `changed` tells each view to show it.
#pragma once

#include <QObject>

#include "map/MapTools.h"

namespace corvane {

class MapToolSettings : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    MapMode Mode() const { return mode_; }
    int Wall() const { return wall_; }            // -1: none chosen
    int DoorKindItem() const { return doorKind_; }    // the door kind list's row

    void SetMode(MapMode mode) { Set(mode_, mode); }
    void SetWall(int wall) { Set(wall_, wall); }
    void SetDoorKind(int kind) { Set(doorKind_, kind); }

signals:
    void changed();

private:
    template <class T>
    void Set(T& field, T value) {
        if (field == value) return;
        field = value;
        emit changed();
    }

    MapMode mode_ = MapMode::None;
    int wall_ = -1;
    int doorKind_ = 0;
};

}  // namespace corvane
