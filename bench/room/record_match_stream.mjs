// Records the patch stream of a 16-figure match with @colyseus/schema's own
// encoder (20 patches a second for 5 minutes), then times the package's own
// JavaScript decoder on exactly those bytes.
//
// usage: node record_match_stream.mjs <out.bin> [passes] [keys]
// keys: the notification keys a screen listens to, "field:replace|add|remove|change",
// comma-separated; they are timed a second time with the package's Callbacks.
// The file holds frames as: u8 kind (0 handshake, 1 full state, 2 patch),
// u32 little-endian length, bytes. Prints one JSON line with the timing.
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { defineGameState, seededRandom } from "../../tests/protocol/game_state_schema.mjs";

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
const schema = createRequire(path.join(repoRoot, "server", "package.json"))("@colyseus/schema");
const { ArraySchema, MapSchema, Encoder, Reflection, Callbacks } = schema;
const { HumanSlotInfo, GameStateEntity, GameStateBomb, ShelterSchema, GameConfig, GameState } =
  defineGameState(schema);

const [outPath, passesText = "15", keysText = ""] = process.argv.slice(2);
const FIGURES = 16;
const TICKS = 20 * 60 * 5;
const WORLD_W = 640;
const WORLD_H = 360;

const random = seededRandom(20261230);
const chance = (p) => random() < p;
const pick = (list) => list[Math.floor(random() * list.length)];

// ---- the match ------------------------------------------------------------
const state = new GameState();
Object.assign(state, {
  phase: "playing", clientCount: 4, worldW: WORLD_W, worldH: WORLD_H, suspicionRadius: 120,
  bombPlaceRange: 53, bombPlaceTolerance: 6, roomDisplayName: "测试房间", humanCount: 4, botCount: 12,
  hostSessionId: "sessA", countdownRemainingSec: 0, oathPhase: "idle", oathRemainingSec: 0,
  disasterPhase: "calm", disasterRemainingSec: 15, serverTimeMs: 1700000000000,
  winnerEntityId: "", winnerPublicNumber: "", winnerNickname: "",
});
state.humanSlotInfos = new ArraySchema(...["sessA", "sessB", "sessC", "sessD"].map((id, i) => {
  const slot = new HumanSlotInfo();
  Object.assign(slot, { sessionId: id, nickname: `玩家${i + 1}`, ready: true });
  return slot;
}));
state.entities = new MapSchema();
state.shelters = new ArraySchema();
state.killFeed = new ArraySchema();
state.bombs = new ArraySchema();
state.resultRows = new ArraySchema();
const config = new GameConfig();
Object.assign(config, { oathResponseSec: 2, oathCdSec: 10, disasterSafeSec: 15, disasterWarningSec: 5,
  disasterSec: 5, bombDurationSec: 7, bombArmSec: 1, bombExposeSec: 5, defuseWindowSec: 2 });
state.config = config;
for (let i = 1; i <= FIGURES; i++) {
  const e = new GameStateEntity();
  Object.assign(e, { id: `e${i}`, publicNumber: String(i), x: random() * WORLD_W, y: random() * WORLD_H,
    dir: Math.floor(random() * 9), oathDone: false, stunRemainingSec: 0, headText: "",
    headTextRemainingSec: 0, headTextKind: "" });
  state.entities.set(e.id, e);
}

const frames = [];
const encoder = new Encoder(state);
encoder.discardChanges();
frames.push([0, Uint8Array.from(Reflection.encode(encoder))]);
frames.push([1, Uint8Array.from(encoder.encodeAll())]);

const DIRS = [[1, 0], [0.7, 0.7], [0, 1], [-0.7, 0.7], [-1, 0], [-0.7, -0.7], [0, -1], [0.7, -0.7], [0, 0]];
for (let tick = 1; tick <= TICKS; tick++) {
  state.serverTimeMs += 50;
  for (const e of state.entities.values()) {
    if (chance(0.05)) e.dir = Math.floor(random() * 9);
    const [dx, dy] = DIRS[e.dir];
    if (dx !== 0 || dy !== 0) {
      e.x = Math.min(WORLD_W, Math.max(0, e.x + dx * 4));
      e.y = Math.min(WORLD_H, Math.max(0, e.y + dy * 4));
    }
    if (e.headTextRemainingSec > 0) {
      e.headTextRemainingSec = Math.max(0, e.headTextRemainingSec - 0.05);
      if (e.headTextRemainingSec === 0) { e.headText = ""; e.headTextKind = ""; }
    } else if (chance(0.004)) {
      const kind = pick(["oath", "suspicion", "defuse"]);
      e.headText = kind === "oath" ? "我发誓！" : kind === "suspicion" ? "可疑！" : "拆弹中";
      e.headTextKind = kind;
      e.headTextRemainingSec = 2;
    }
  }
  // Oath and hazard phases count down and roll over.
  state.oathRemainingSec = Math.max(0, state.oathRemainingSec - 0.05);
  if (state.oathRemainingSec === 0) {
    state.oathPhase = state.oathPhase === "responding" ? "cd" : state.oathPhase === "cd" ? "idle" : "responding";
    state.oathRemainingSec = state.oathPhase === "idle" ? 8 : state.oathPhase === "responding" ? 2 : 10;
  }
  state.disasterRemainingSec = Math.max(0, state.disasterRemainingSec - 0.05);
  if (state.disasterRemainingSec === 0) {
    state.disasterPhase = state.disasterPhase === "calm" ? "warning" : state.disasterPhase === "warning" ? "disaster" : "calm";
    state.disasterRemainingSec = state.disasterPhase === "calm" ? 15 : 5;
    if (state.disasterPhase === "warning") {
      for (let s = 0; s < 3; s++) {
        const shelter = new ShelterSchema();
        Object.assign(shelter, { x: random() * WORLD_W, y: random() * WORLD_H, radius: 40 });
        state.shelters.push(shelter);
      }
    } else if (state.disasterPhase === "calm") {
      state.shelters.clear();
    }
  }
  // Bombs: placed now and then, exposed after 5 s, gone after 7 s.
  while (state.bombs.length && state.serverTimeMs - state.bombs[0].placedAtMs >= 7000) {
    const gone = state.bombs.shift();
    state.killFeed.push(`#${gone.targetId.slice(1)} 被炸弹淘汰`);
  }
  for (const bomb of state.bombs) {
    if (!bomb.exposed && state.serverTimeMs - bomb.placedAtMs >= 5000) bomb.exposed = true;
  }
  if (chance(0.01)) {
    const bomb = new GameStateBomb();
    const placer = 1 + Math.floor(random() * FIGURES);
    Object.assign(bomb, { placerId: `e${placer}`, targetId: `e${1 + Math.floor(random() * FIGURES)}`,
      placedAtMs: state.serverTimeMs, exposed: false, placerPublicNumber: String(placer),
      placerNickname: "玩家A" });
    state.bombs.push(bomb);
    state.killFeed.push(`#${placer} 放置了炸弹`);
  }
  // The feed is trimmed by replacing the list, never by positional deletes.
  if (state.killFeed.length > 20) state.killFeed = new ArraySchema(...state.killFeed.slice(-10));
  frames.push([2, Uint8Array.from(encoder.encode())]);
  encoder.discardChanges();
}

const total = frames.reduce((n, [, bytes]) => n + 5 + bytes.length, 4);
const file = Buffer.alloc(total);
let at = 0;
file.writeUInt32LE(frames.length, at); at += 4;
for (const [kind, bytes] of frames) {
  file.writeUInt8(kind, at); at += 1;
  file.writeUInt32LE(bytes.length, at); at += 4;
  file.set(bytes, at); at += bytes.length;
}
fs.mkdirSync(path.dirname(path.resolve(outPath)), { recursive: true });
fs.writeFileSync(outPath, file);

// ---- the JavaScript decoder on the same bytes -----------------------------
const handshake = frames[0][1];
const stream = frames.slice(1).map(([, bytes]) => bytes);
function decodePass() {
  const decoder = Reflection.decode(handshake);
  const start = process.hrtime.bigint();
  for (const bytes of stream) decoder.decode(bytes);
  return Number(process.hrtime.bigint() - start) / 1e6;
}
// The same with the keys listened to through the official callbacks.
const keys = keysText ? keysText.split(",") : [];
let callbacks = 0;
function notifyPass() {
  const decoder = Reflection.decode(handshake);
  const $ = Callbacks.get(decoder);
  const count = () => { callbacks++; };
  for (const key of keys) {
    const [field, kind] = key.split(":");
    if (kind === "replace") $.listen(field, count);
    else if (kind === "add") $.onAdd(field, count, false);
    else if (kind === "remove") $.onRemove(field, count);
    else if (kind === "change") $.onChange(field, count);
  }
  const start = process.hrtime.bigint();
  for (const bytes of stream) decoder.decode(bytes);
  return Number(process.hrtime.bigint() - start) / 1e6;
}
const median = (pass) => {
  for (let i = 0; i < 5; i++) pass(); // warm up the JIT
  const runs = [];
  for (let i = 0; i < Number(passesText); i++) runs.push(pass());
  runs.sort((a, b) => a - b);
  return runs;
};
const times = median(decodePass);
callbacks = 0;
const notifyTimes = keys.length ? median(notifyPass) : [0];
const passes = 5 + Number(passesText);
console.log(JSON.stringify({
  frames: frames.length, patches: TICKS, bytes: total,
  patch_bytes: frames.slice(2).reduce((n, [, b]) => n + b.length, 0),
  js_ms_per_stream: times[Math.floor(times.length / 2)], js_ms_best: times[0],
  js_notify_ms_per_stream: notifyTimes[Math.floor(notifyTimes.length / 2)],
  js_callbacks: keys.length ? Math.round(callbacks / passes) : 0,
}));
