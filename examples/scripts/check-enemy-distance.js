// A rule of one game: no enemy stands within a few cells of the hero's start.
// As a check script (corvane-ep lint --scripts DIR, or the editor's Check
// window) it reports each such enemy; run on its own it prints them and fails
// (exit 2) when there is one, so it can guard a build:
//   corvane-ep run check-enemy-distance.js FILE.ep [-- DISTANCE]
const distance = Number(args[0] || 3);

function check(episode) {
    const findings = [];
    const objects = episode.objects;
    for (const level of episode.levels) {
        if (level.kind !== "action") continue;
        const placed = level.placed;
        if (placed.length === 0) continue;
        const hero = placed[0];
        for (const entry of placed) {
            if (entry.hero || entry.type >= objects.length || objects[entry.type].type !== "enemy") continue;
            const away = Math.max(Math.abs(entry.x - hero.x), Math.abs(entry.y - hero.y));
            if (away <= distance)
                findings.push({ level: level.index, entry: entry.index, x: entry.x, y: entry.y, severity: "warning",
                                message: "An enemy stands " + away + " cells from the hero's start." });
        }
    }
    return findings;
}

if (!checking) {
    let count = 0;
    for (const episode of document.episodes)
        for (const f of check(episode)) {
            ++count;
            print("episode " + episode.index + " level " + f.level + " cell " + f.x + "," + f.y + " entry " + f.entry +
                  ": " + f.message);
        }
    if (count > 0) throw new Error(count + (count === 1 ? " enemy stands" : " enemies stand") + " within " + distance + " cells of the hero");
}
