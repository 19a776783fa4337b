// The script objects over the document, built on the host's plain calls. Every
// change goes through the host, which checks it as the editor's commands do.
(function (host, global) {
    "use strict";
    const kinds = ["middle", "left", "right", "vanish"];
    const types = ["enemy", "friend", "furniture", "powerup", "weapon", "projectile"];

    function whole(value, what) {
        if (!Number.isInteger(value)) throw new TypeError(what + " must be a whole number, not " + JSON.stringify(value));
        return value;
    }
    function isTop(side) {
        if (side === "top") return 1;
        if (side === "left") return 0;
        throw new TypeError('a side is "left" or "top", not ' + JSON.stringify(side));
    }
    function edgeValue(code) {
        if (code < 0) return null;
        if (code & 0x40) return { door: code & 15, kind: kinds[(code >> 4) & 3] };
        return { wall: code & 63 };
    }
    function edgeCode(value) {
        if (value === null || value === undefined) return -1;
        if (typeof value !== "object") throw new TypeError("an edge is null, {wall: N} or {door: N, kind: K}, not " + JSON.stringify(value));
        if ("door" in value) {
            const kind = value.kind === undefined ? 0 : kinds.indexOf(value.kind);
            if (kind < 0) throw new TypeError('a door kind is "middle", "left", "right" or "vanish", not ' + JSON.stringify(value.kind));
            const wall = whole(value.door, "a door's wall");
            if (wall < 0 || wall > 15) throw new RangeError("a door names a wall from 0 to 15, not " + wall);
            return 0x40 | (kind << 4) | wall;
        }
        if ("wall" in value) {
            const wall = whole(value.wall, "a wall");
            if (wall < 0 || wall > 63) throw new RangeError("a wall is a number from 0 to 63, not " + wall);
            return wall;
        }
        throw new TypeError("an edge is null, {wall: N} or {door: N, kind: K}, not " + JSON.stringify(value));
    }
    function list(count, make) {
        const items = [];
        for (let i = 0; i < count; ++i) items.push(make(i));
        return Object.freeze(items);
    }

    function Placed(e, l, k) { this.episode = e; this.level = l; this.index = k; }
    Object.defineProperties(Placed.prototype, {
        x: { get() { return host.placed(this.episode, this.level, this.index, 0); },
             set(v) { host.setPlaced(this.episode, this.level, this.index, 0, whole(v, "x")); } },
        y: { get() { return host.placed(this.episode, this.level, this.index, 1); },
             set(v) { host.setPlaced(this.episode, this.level, this.index, 1, whole(v, "y")); } },
        type: { get() { return host.placed(this.episode, this.level, this.index, 2); },
                set(v) { host.setPlaced(this.episode, this.level, this.index, 2, whole(v, "a type")); } },
        hero: { get() { return this.index === 0; } },
        direction: { get() { return this.index === 0 ? Math.min(2 * this.type, 360) : undefined; },
                     set(v) { host.setHeroDirection(this.episode, this.level, whole(v, "a direction")); } },
    });

    function Level(e, l) { this.episode = e; this.index = l; }
    Object.defineProperties(Level.prototype, {
        name: { get() { return host.levelName(this.episode, this.index); },
                set(v) { host.setLevelName(this.episode, this.index, String(v)); } },
        kind: { get() { return host.levelKind(this.episode, this.index) === 0 ? "action" : "story"; },
                set(v) {
                    if (v !== "action" && v !== "story") throw new TypeError('a level kind is "action" or "story", not ' + JSON.stringify(v));
                    host.setLevelKind(this.episode, this.index, v === "action" ? 0 : 1);
                } },
        width: { get() { return host.levelValue(this.episode, this.index, 0); },
                 set(v) { host.setLevelValue(this.episode, this.index, 0, whole(v, "a width")); } },
        height: { get() { return host.levelValue(this.episode, this.index, 1); },
                  set(v) { host.setLevelValue(this.episode, this.index, 1, whole(v, "a height")); } },
        ceiling: { get() { return host.levelValue(this.episode, this.index, 2); },
                   set(v) { host.setLevelValue(this.episode, this.index, 2, whole(v, "a ceiling grey")); } },
        floor: { get() { return host.levelValue(this.episode, this.index, 3); },
                 set(v) { host.setLevelValue(this.episode, this.index, 3, whole(v, "a floor grey")); } },
        text: { get() { return host.levelText(this.episode, this.index); },
                set(v) { host.setLevelText(this.episode, this.index, String(v)); } },
        placed: { get() {
            const e = this.episode, l = this.index;
            return list(host.placedCount(e, l), k => new Placed(e, l, k));
        } },
    });
    Level.prototype.edge = function (x, y, side) {
        return edgeValue(host.edge(this.episode, this.index, whole(x, "x"), whole(y, "y"), isTop(side)));
    };
    Level.prototype.setEdge = function (x, y, side, value) {
        host.setEdge(this.episode, this.index, whole(x, "x"), whole(y, "y"), isTop(side), edgeCode(value));
    };
    Level.prototype.place = function (x, y, type) {
        return new Placed(this.episode, this.index,
                          host.addPlaced(this.episode, this.index, whole(x, "x"), whole(y, "y"), whole(type, "a type")));
    };
    Level.prototype.setHero = function (x, y, direction) {
        host.setHero(this.episode, this.index, whole(x, "x"), whole(y, "y"),
                     whole(direction === undefined ? 0 : direction, "a direction"));
    };
    Level.prototype.removePlaced = function (k) { host.removePlaced(this.episode, this.index, whole(k, "an entry")); };
    Level.prototype.room = function (left, top, right, bottom, wall) {
        host.room(this.episode, this.index, whole(left, "left"), whole(top, "top"), whole(right, "right"),
                  whole(bottom, "bottom"), whole(wall, "a wall"));
    };
    Level.prototype.copy = function (left, top, right, bottom) {
        return host.copyRegion(this.episode, this.index, whole(left, "left"), whole(top, "top"), whole(right, "right"),
                               whole(bottom, "bottom"));
    };
    Level.prototype.paste = function (part, x, y) {
        host.paste(this.episode, this.index, whole(x, "x"), whole(y, "y"), String(part));
    };
    Level.prototype.clear = function (left, top, right, bottom) {
        host.clearBlock(this.episode, this.index, whole(left, "left"), whole(top, "top"), whole(right, "right"),
                        whole(bottom, "bottom"));
    };

    function Wall(e, w) { this.episode = e; this.index = w; }
    Object.defineProperties(Wall.prototype, {
        corner: { get() { return host.wallValue(this.episode, this.index, 0) !== 0; } },
        picture: { get() { return host.picture(this.episode, 0, this.index, 0); } },
        cornerPicture: { get() { return host.picture(this.episode, 1, this.index, 0); } },
    });

    function GameObject(e, o) { this.episode = e; this.index = o; }
    Object.defineProperties(GameObject.prototype, {
        type: { get() { return types[host.objectValue(this.episode, this.index, 0, 0)]; },
                set(v) {
                    const code = types.indexOf(v);
                    if (code < 0) throw new TypeError("an object type is one of " + types.join(", ") + ", not " + JSON.stringify(v));
                    host.setParam(this.episode, this.index, 0, code);
                } },
        params: { get() { const e = this.episode, o = this.index; return list(12, s => host.objectValue(e, o, 0, s)); } },
        frames: { get() { const e = this.episode, o = this.index; return list(42, f => host.objectValue(e, o, 1, f)); } },
        pictures: { get() {
            const e = this.episode, o = this.index;
            return list(host.objectValue(e, o, 2, 0), p => host.picture(e, 2, o, p));
        } },
    });
    GameObject.prototype.setParam = function (slot, value) {
        host.setParam(this.episode, this.index, whole(slot, "a parameter slot"), whole(value, "a parameter"));
    };

    function Episode(e) { this.index = e; }
    Object.defineProperties(Episode.prototype, {
        name: { get() { return host.episodeName(this.index); }, set(v) { host.setEpisodeName(this.index, String(v)); } },
        levels: { get() { const e = this.index; return list(host.count(e, 0), l => new Level(e, l)); } },
        walls: { get() { const e = this.index; return list(host.count(e, 1), w => new Wall(e, w)); } },
        objects: { get() { const e = this.index; return list(host.count(e, 2), o => new GameObject(e, o)); } },
    });
    Episode.prototype.addLevel = function (kind, name) {
        const level = new Level(this.index, host.addLevel(this.index, kind === "story" ? 1 : 0));
        if (name !== undefined) level.name = name;
        return level;
    };
    Episode.prototype.paste = function (part) {
        const level = host.paste(this.index, -1, 0, 0, String(part));
        return level >= 0 ? new Level(this.index, level) : undefined;
    };
    Episode.prototype.addWall = function () { return new Wall(this.index, host.addWall(this.index)); };
    Episode.prototype.addObject = function (type) {
        const object = new GameObject(this.index, host.addObject(this.index));
        if (type !== undefined) object.type = type;
        return object;
    };

    const document = Object.freeze({
        get episodes() { return list(host.episodeCount(), e => new Episode(e)); },
        find(query) { return host.find(String(query)); },
        replace(query, value) { return host.replace(String(query), String(value)); },
    });
    global.document = document;
    global.print = function () { host.print(Array.prototype.map.call(arguments, String).join(" ")); };
})
