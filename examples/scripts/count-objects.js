// Prints how many objects of each type every action level places.
//   corvane-ep run count-objects.js FILE.ep
for (const episode of document.episodes) {
    const objects = episode.objects;
    for (const level of episode.levels) {
        if (level.kind !== "action") continue;
        const counts = {};
        for (const entry of level.placed) {
            if (entry.hero) continue;
            const type = entry.type < objects.length ? objects[entry.type].type : "marker";
            counts[type] = (counts[type] || 0) + 1;
        }
        const text = Object.keys(counts).sort().map(type => counts[type] + " " + type).join(", ");
        print("episode " + episode.index + " level " + level.index + " " + JSON.stringify(level.name) + ": " + (text || "nothing placed"));
    }
}
