// Adds an action level holding a maze: every cell reachable from every other
// by exactly one path, walled around, the hero in the top left corner.
//   corvane-ep run maze.js FILE.ep -o OUT.ep -- [WIDTH [HEIGHT [SEED [EPISODE]]]]
// WIDTH and HEIGHT are cells (2 to 60, default 12 x 10); SEED picks the maze.
const width = Number(args[0] || 12), height = Number(args[1] || 10);
let seed = Number(args[2] || 1);
const episode = document.episodes[Number(args[3] || 0)];
if (!(width >= 2 && width <= 60 && height >= 2 && height <= 60)) throw new RangeError("a maze is 2 to 60 cells a side");
if (episode.walls.length === 0) episode.addWall();

// A small generator of its own, so that a seed always gives the same maze.
function random(n) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return Math.floor(seed / 65536) % n;
}

// The map has a column and a row more than the maze: their left and top edges
// are the maze's right and bottom walls.
const level = episode.addLevel("action", "Maze " + width + " x " + height);
level.width = width + 1;
level.height = height + 1;
for (let x = 0; x <= width; ++x)
    for (let y = 0; y <= height; ++y) {
        level.setEdge(x, y, "left", y < height ? { wall: 0 } : null);
        level.setEdge(x, y, "top", x < width ? { wall: 0 } : null);
    }

// Depth first from the corner: knock down the wall to an unvisited neighbour.
const visited = new Uint8Array(width * height);
const stack = [[0, 0]];
visited[0] = 1;
while (stack.length > 0) {
    const [x, y] = stack[stack.length - 1];
    const next = [[x - 1, y], [x + 1, y], [x, y - 1], [x, y + 1]]
        .filter(([nx, ny]) => nx >= 0 && ny >= 0 && nx < width && ny < height && !visited[ny * width + nx]);
    if (next.length === 0) {
        stack.pop();
        continue;
    }
    const [nx, ny] = next[random(next.length)];
    if (nx !== x) level.setEdge(Math.max(x, nx), y, "left", null);
    else level.setEdge(x, Math.max(y, ny), "top", null);
    visited[ny * width + nx] = 1;
    stack.push([nx, ny]);
}
level.setHero(0, 0, 90);   // in the top left corner, facing east
print("level " + level.index + ": " + level.name);
