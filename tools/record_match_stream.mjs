// Records what one player's client receives during a whole match on the
// development server: the lobby, the start countdown, play with moves,
// oaths, bombs placed, exposed, defused and exploding, kills of a robot and of
// the other human, a hazard warning and disaster with its shelters, the
// player's own elimination, the result table, and the rematch back to the
// lobby. The match controller's equivalence test replays the bytes.
//
// Three players join: "甲" (the recorded one, host), "乙" and a third without
// a name. The server runs
// in real time at its own tick rate; the test control channel puts the match
// into each situation on cue. Every WebSocket message the recorded player
// receives is written as a record: a 32-bit little-endian count of
// milliseconds since the join started, a 32-bit little-endian length, and
// the message's bytes. The first record, at 0 ms, holds the recorded
// player's session id as UTF-8 instead.
//
// Usage (from the repository root, after tools/ensure_server.sh):
//   node tools/record_match_stream.mjs <out file>
import { spawn } from "node:child_process";
import { writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const outFile = process.argv[2];
if (!outFile) {
  console.error("usage: node tools/record_match_stream.mjs <out file>");
  process.exit(2);
}
const serverDir = join(dirname(fileURLToPath(import.meta.url)), "..", "server");
const require = createRequire(join(serverDir, "package.json"));
const NodeWebSocket = require("ws");

// Every socket made from here on is seen; the first is the recorded player's.
const records = [];
let startMs = 0;
let sockets = 0;
class RecordingWebSocket extends NodeWebSocket {
  constructor(...args) {
    super(...args);
    if (sockets++ !== 0) return;
    startMs = Date.now();
    this.addEventListener("message", (event) => {
      records.push({ at: Date.now() - startMs, bytes: Buffer.from(event.data) });
    });
  }
}
globalThis.WebSocket = RecordingWebSocket;
const { Client } = await import(require.resolve("@colyseus/sdk"));

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The development server on a free loopback port, with the test control
// channel and a fixed seed.
const server = spawn(process.execPath, ["dist/main.js", "--host", "127.0.0.1", "--port", "0",
  "--seed", "20261230", "--test-control"], { cwd: serverDir, stdio: ["ignore", "pipe", "inherit"] });
const port = await new Promise((resolve, reject) => {
  let out = "";
  server.stdout.on("data", (chunk) => {
    out += chunk;
    const found = /LISTENING (\d+)/.exec(out);
    if (found) resolve(Number(found[1]));
  });
  server.on("exit", () => reject(new Error(`the server ended before listening: ${out}`)));
});
const base = `http://127.0.0.1:${port}`;
let sessionId = "";

async function control(roomId, action, body = {}) {
  const response = await fetch(`${base}/__test/rooms/${roomId}/${action}`, {
    method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify(body),
  });
  const answer = await response.json();
  if (!response.ok) throw new Error(`${action} ${JSON.stringify(body)}: ${JSON.stringify(answer)}`);
  return answer;
}

try {
  const client = new Client(base);
  const me = await client.joinOrCreate("game", { player_id: "recorded-player" });
  sessionId = me.sessionId;
  const own = { entityId: "" };
  me.onMessage("*", (type, payload) => {
    if (type === "assign") own.entityId = payload.entityId;
  });
  const other = await client.joinById(me.roomId, { player_id: "other-player" });
  const otherOwn = { entityId: "" };
  other.onMessage("*", (type, payload) => {
    if (type === "assign") otherOwn.entityId = payload.entityId;
  });
  const third = await client.joinById(me.roomId, { player_id: "third-player" });
  const thirdOwn = { entityId: "" };
  third.onMessage("*", (type, payload) => {
    if (type === "assign") thirdOwn.entityId = payload.entityId;
  });
  const roomId = me.roomId;

  // Lobby: names, robots, the ready toggles.
  await sleep(300);
  me.send("setNickname", { nickname: "甲" });
  other.send("setNickname", { nickname: "乙" });
  await sleep(200);
  me.send("setBotCount", { botCount: 5 });
  await sleep(300);
  me.send("ready");
  await sleep(300);
  me.send("ready");
  await sleep(200);
  me.send("ready");
  other.send("ready");
  third.send("ready");

  // The start countdown, then play.
  while (!own.entityId || !otherOwn.entityId || !thirdOwn.entityId) await sleep(50);
  await sleep(3300);
  const humans = [own, otherOwn, thirdOwn].map((o) => o.entityId);
  const robots = () => [...me.state.entities.keys()].filter((id) => !humans.includes(id));

  // Walking about.
  for (const dir of [0, 1, 2, 8, 4, 8, 6, 7, 5, 8]) {
    me.send("move", { dir });
    await sleep(400);
  }
  // An oath call: the player swears, the robots follow.
  await control(roomId, "oath", { phase: "responding", remainingSec: 2 });
  await sleep(300);
  me.send("oath");
  await sleep(2000);
  me.send("suspicion");
  await sleep(500);

  // The player's bomb on a robot, which explodes.
  // A robot's bomb on another robot, which explodes: both go out.
  const [firstRobot, secondRobot, thirdRobot] = robots();
  await control(roomId, "bomb", { placerId: secondRobot, targetId: firstRobot });
  await sleep(600);
  await control(roomId, "explode", { targetId: firstRobot });
  await sleep(600);
  // A bomb on the player: exposed, then defused.
  await control(roomId, "bomb", { placerId: thirdRobot, targetId: own.entityId, ageSec: 3 });
  await sleep(400);
  await control(roomId, "expose", { targetId: own.entityId });
  await sleep(400);
  me.send("defuse");
  await sleep(600);
  // A defuse press with nothing on the player: the punishment.
  me.send("defuse");
  await sleep(500);

  // A hazard: warning, then the disaster, then calm again.
  me.send("move", { dir: 0 });
  await control(roomId, "hazard", { phase: "warning", remainingSec: 2 });
  await sleep(2000);
  await control(roomId, "hazard", { phase: "disaster", remainingSec: 3 });
  await sleep(2000);
  me.send("move", { dir: 8 });
  await control(roomId, "hazard", { phase: "calm" });
  await sleep(500);

  // The player's bomb on the other human: a confirmed kill.
  await control(roomId, "bomb", { placerId: own.entityId, targetId: otherOwn.entityId });
  await sleep(600);
  await control(roomId, "explode", { targetId: otherOwn.entityId });
  await sleep(800);

  // The player goes out too: the match ends with its result table.
  await control(roomId, "bomb", { placerId: robots()[0], targetId: own.entityId, exposed: true });
  await sleep(400);
  await control(roomId, "explode", { targetId: own.entityId });
  await sleep(1500);

  // Back to the lobby.
  me.send("rematch");
  await sleep(800);
  me.send("ready");
  await sleep(300);
  other.send("ready");
  await sleep(300);
  me.send("setBotCount", { botCount: 3 });
  await sleep(300);
  me.send("ready");
  await sleep(500);
  await me.leave();
  await other.leave();
  await third.leave();
  await sleep(200);
} finally {
  server.kill("SIGTERM");
}

const chunks = [];
for (const { at, bytes } of [{ at: 0, bytes: Buffer.from(sessionId, "utf8") }, ...records]) {
  const head = Buffer.alloc(8);
  head.writeUInt32LE(at, 0);
  head.writeUInt32LE(bytes.length, 4);
  chunks.push(head, bytes);
}
writeFileSync(outFile, Buffer.concat(chunks));
console.log(`${records.length} messages written to ${outFile}`);
