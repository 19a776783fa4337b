// A rule of one game: no enemy stands within three cells of the hero's start.
// Prints a finding a line and fails (exit 2) when there is one, so it can
// guard a build:
//   corvane-ep run check-enemy-distance.js FILE.ep [-- DISTANCE]
const distance = Number(args[0] || 3);
let findings = 0;
for (const episode of document.episodes) {
    const objects = episode.objects;
    for (const level of episode.levels) {
        if (level.kind !== "action") continue;
        const placed = level.placed;
        if (placed.length === 0) continue;
        const hero = placed[0];
        for (const entry of placed) {
            if (entry.hero || entry.type >= objects.length || objects[entry.type].type !== "enemy") continue;
            const away = Math.max(Math.abs(entry.x - hero.x), Math.abs(entry.y - hero.y));
            if (away > distance) continue;
            ++findings;
            print("episode " + episode.index + " level " + level.index + " cell " + entry.x + "," + entry.y +
                  " entry " + entry.index + ": an enemy " + away + " cells from the hero's start");
        }
    }
}
if (findings > 0) throw new Error(findings + (findings === 1 ? " enemy stands" : " enemies stand") + " within " + distance + " cells of the hero");
