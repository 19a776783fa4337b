// Replaces one wall by another on every map of every episode: plain walls stay
// plain walls, doors stay doors of their kind.
//   corvane-ep run replace-wall.js FILE.ep -o OUT.ep -- FROM TO
if (args.length !== 2) throw new Error("give the wall to replace and the wall that replaces it");
const from = Number(args[0]), to = Number(args[1]);
let count = 0;
for (const episode of document.episodes) {
    if (to >= episode.walls.length) {
        print("episode " + episode.index + " has no wall " + to + ": left as it is");
        continue;
    }
    for (const level of episode.levels) {
        if (level.kind !== "action") continue;
        for (let x = 0; x < level.width; ++x)
            for (let y = 0; y < level.height; ++y)
                for (const side of ["left", "top"]) {
                    const edge = level.edge(x, y, side);
                    if (edge === null) continue;
                    if ("wall" in edge && edge.wall === from) level.setEdge(x, y, side, { wall: to });
                    else if ("door" in edge && edge.door === from) level.setEdge(x, y, side, { door: to, kind: edge.kind });
                    else continue;
                    ++count;
                }
    }
}
print(count + " edges now name wall " + to);
