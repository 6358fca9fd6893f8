// Drives @colyseus/schema's own encoder through long random sequences of
// changes to the GameState layout and records, for each frame, the bytes
// with the state and the root notification keys that the package's own
// decoder gives for them. The C++ decoder test replays the file.
//
// usage: node generate_encoder_cases.mjs <out.json> [seeds] [steps]
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { defineGameState, seededRandom } from "./game_state_schema.mjs";

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
const requireFromServer = createRequire(path.join(repoRoot, "server", "package.json"));
const schema = requireFromServer("@colyseus/schema");
const { ArraySchema, MapSchema, Encoder, Reflection, OPERATION } = schema;

const [outPath, seedCount = "8", stepCount = "400"] = process.argv.slice(2);
if (!outPath) {
  console.error("usage: node generate_encoder_cases.mjs <out.json> [seeds] [steps]");
  process.exit(2);
}

const {
  HumanSlotInfo, GameStateEntity, ShelterSchema, GameStateBomb, ResultRow, GameConfig, GameState,
} = defineGameState(schema);

const COLLECTION_FIELDS = ["humanSlotInfos", "entities", "shelters", "killFeed", "bombs", "resultRows"];

// ---- deterministic randomness ---------------------------------------------
function makeRandom(seed) {
  const next = seededRandom(seed);
  const r = {
    next,
    int: (n) => Math.floor(next() * n),
    chance: (p) => next() < p,
    pick: (list) => list[Math.floor(next() * list.length)],
    float: (lo, hi) => lo + next() * (hi - lo),
  };
  r.text = () => r.pick(["", "a", "lobby", "playing", "finished", "玩家A", "测试房间", "#3 放置了炸弹",
    "quote\"back\\slash", "tab\tnew\nline", "x".repeat(40), "长".repeat(80), "é🙂", "oath", "cd"]);
  // Sometimes exactly representable, sometimes not, sometimes negative.
  r.f32 = () => r.pick([0, 1.5, -2.25, 0.1, 640, r.float(-1000, 1000), r.float(0, 1)]);
  return r;
}

// ---- the changes ----------------------------------------------------------
function newEntity(r, key) {
  const e = new GameStateEntity();
  e.id = key;
  e.publicNumber = r.chance(0.2) ? "" : String(r.int(99));
  e.x = r.f32(); e.y = r.f32(); e.dir = r.int(9); e.oathDone = r.chance(0.5);
  if (r.chance(0.7)) e.stunRemainingSec = r.f32();
  if (r.chance(0.5)) { e.headText = r.text(); e.headTextRemainingSec = r.f32(); e.headTextKind = r.pick(["oath", "suspicion", "defuse", ""]); }
  return e;
}
const ENTITY_FIELDS = {
  publicNumber: (r) => r.pick(["", "7", "42"]), x: (r) => r.f32(), y: (r) => r.f32(),
  dir: (r) => r.int(9), oathDone: (r) => r.chance(0.5), stunRemainingSec: (r) => r.f32(),
  headText: (r) => r.text(), headTextRemainingSec: (r) => r.f32(),
  headTextKind: (r) => r.pick(["oath", "suspicion", "defuse", ""]),
};
function newSlot(r) {
  const s = new HumanSlotInfo();
  if (r.chance(0.7)) s.sessionId = r.pick(["", "sessA", "sessB", "x9"]);
  if (r.chance(0.7)) s.nickname = r.text();
  s.ready = r.chance(0.5);
  return s;
}
function newShelter(r) {
  const s = new ShelterSchema();
  s.x = r.f32(); s.y = r.f32(); if (r.chance(0.8)) s.radius = r.f32();
  return s;
}
function newBomb(r, state) {
  const b = new GameStateBomb();
  b.placerId = "e" + r.int(20); b.targetId = r.chance(0.9) ? "e" + r.int(20) : "";
  b.placedAtMs = state.serverTimeMs ?? r.float(0, 2e12); b.exposed = r.chance(0.3);
  b.placerPublicNumber = String(r.int(99)); b.placerNickname = r.text();
  return b;
}
function newRow(r) {
  const row = new ResultRow();
  row.publicNumber = String(r.int(99)); row.nickname = r.text(); row.survivalSec = r.f32();
  row.outcome = r.pick(["胜利", "被淘汰", ""]); if (r.chance(0.8)) row.entityId = "e" + r.int(20);
  return row;
}
function newConfig(r) {
  const c = new GameConfig();
  for (const k of ["oathResponseSec", "oathCdSec", "disasterSafeSec", "disasterWarningSec", "disasterSec",
    "bombDurationSec", "bombArmSec", "bombExposeSec", "defuseWindowSec"]) {
    if (r.chance(0.9)) c[k] = r.f32();
  }
  return c;
}

const PRIMITIVES = {
  phase: (r) => r.pick(["lobby", "playing", "finished", "", "other"]),
  clientCount: (r) => r.int(256), worldW: (r) => r.int(65536), worldH: (r) => r.pick([360, 720, 65535, 0]),
  suspicionRadius: (r) => r.int(400), bombPlaceRange: (r) => r.int(200), bombPlaceTolerance: (r) => r.int(20),
  roomDisplayName: (r) => r.text(), humanCount: (r) => r.int(9), botCount: (r) => r.int(9),
  hostSessionId: (r) => r.pick(["", "sessA", "sessB"]), countdownRemainingSec: (r) => r.f32(),
  oathPhase: (r) => r.pick(["idle", "responding", "cd", ""]), oathRemainingSec: (r) => r.f32(),
  disasterPhase: (r) => r.pick(["calm", "warning", "disaster"]), disasterRemainingSec: (r) => r.f32(),
  serverTimeMs: (r) => r.pick([1700000000000.5, r.float(0, 2e12), 0, 123.25]),
  winnerEntityId: (r) => r.text(), winnerPublicNumber: (r) => r.text(), winnerNickname: (r) => r.text(),
};

function recordList(state, field, make) {
  return {
    push: (r) => state[field].push(make(r)),
    splice: (r) => state[field].length && state[field].splice(r.int(state[field].length), 1),
    spliceReplace: (r) => state[field].length && state[field].splice(r.int(state[field].length), 1, make(r)),
    shift: () => state[field].shift(),
    pop: () => state[field].pop(),
    clear: () => state[field].clear(),
    setAt: (r) => state[field].length && (state[field][r.int(state[field].length)] = make(r)),
    edit: (r) => {
      if (!state[field].length) return;
      const item = state[field][r.int(state[field].length)];
      const fields = Object.keys(item.toJSON()).concat(Object.values(item.constructor[Symbol.metadata] ?? {}).map((f) => f?.name).filter(Boolean));
      const name = r.pick(fields);
      const sample = make(r)[name];
      item[name] = r.chance(0.1) ? undefined : sample;
    },
    replaceList: (r) => { state[field] = new ArraySchema(...Array.from({ length: r.int(3) }, () => make(r))); },
    reverse: () => state[field].reverse(),
  };
}

function mutate(r, state, keys, log) {
  const kind = r.int(100);
  const note = (text) => log.push(text);
  if (kind < 25) {
    const name = r.pick(Object.keys(PRIMITIVES));
    const value = r.chance(0.08) ? undefined : PRIMITIVES[name](r);
    note(`${name}=${JSON.stringify(value)}`);
    state[name] = value;
  } else if (kind < 50) {
    const entities = state.entities;
    const live = [...entities.keys()];
    const op = r.int(100);
    if (op < 30 || live.length === 0) {
      // New keys, and now and then one that was removed earlier.
      const key = keys.removed.length && r.chance(0.3) ? keys.removed.splice(r.int(keys.removed.length), 1)[0] : "e" + keys.next++;
      note(`entities.set(${key})`);
      if (!entities.has(key)) entities.set(key, newEntity(r, key));
    } else if (op < 80) {
      const key = r.pick(live);
      const e = entities.get(key);
      const name = r.pick(Object.keys(ENTITY_FIELDS));
      note(`entities[${key}].${name}`);
      e[name] = r.chance(0.05) ? undefined : ENTITY_FIELDS[name](r);
    } else if (op < 95) {
      const key = r.pick(live); entities.delete(key); keys.removed.push(key);
      note(`entities.delete(${key})`);
    } else if (op < 98) {
      const key = r.pick(live); entities.set(key, newEntity(r, key));
      note(`entities.replace(${key})`);
    } else {
      keys.removed.push(...live); entities.clear();
      note("entities.clear()");
    }
  } else if (kind < 62) {
    const feed = state.killFeed;
    // The same rules as for the record lists.
    if (keys.exclusive.has("killFeed")) return;
    let op = r.int(9);
    const touched = keys.touched.has("killFeed") || keys.added.has("killFeed");
    if ((op === 5 || op === 8) && touched) op = 0;
    if (keys.added.has("killFeed") && [3, 4, 6].includes(op)) op = 0;
    if (op === 5 || op === 8) keys.exclusive.add("killFeed");
    else if ([3, 4, 6].includes(op)) keys.touched.add("killFeed");
    else keys.added.add("killFeed");
    note(`killFeed op ${op}`);
    if (op <= 2) feed.push(r.text());
    else if (op === 3) feed.length && feed.shift();
    else if (op === 4) feed.length && feed.splice(r.int(feed.length), 1);
    else if (op === 5) feed.length && (feed[r.int(feed.length)] = r.text());
    else if (op === 6) r.chance(0.3) ? feed.clear() : feed.pop();
    else if (op === 7) state.killFeed = new ArraySchema(...Array.from({ length: r.int(3) }, () => r.text()));
    else feed.length && feed.splice(r.int(feed.length), 1, r.text());
  } else if (kind < 88) {
    const [field, make] = r.pick([["humanSlotInfos", newSlot], ["shelters", newShelter],
      ["bombs", (rr) => newBomb(rr, state)], ["resultRows", newRow]]);
    // The encoder writes an added item's refId from the slot it holds when
    // the tick is encoded, so a removal or reverse() after an addition to the
    // same list in one tick names the wrong instance (or fails to encode).
    // Within a tick a list therefore takes removals first, then additions
    // (pop() then push() is fine); reverse(), splice() with an insertion and
    // assignment to a slot only alone.
    if (keys.exclusive.has(field)) return;
    const ops = recordList(state, field, make);
    let op = r.pick(["push", "push", "push", "splice", "spliceReplace", "shift", "pop", "clear", "setAt", "edit", "edit", "edit", "replaceList", "reverse"]);
    const alone = ["reverse", "spliceReplace", "setAt"];
    if (alone.includes(op) && (keys.touched.has(field) || keys.added.has(field))) op = "edit";
    if (keys.added.has(field) && !["push", "replaceList", "edit"].includes(op)) op = "push";
    if (alone.includes(op)) keys.exclusive.add(field);
    else if (op === "push" || op === "replaceList") keys.added.add(field);
    else keys.touched.add(field);
    note(`${field}.${op}`);
    ops[op](r);
  } else {
    const op = r.int(10);
    note(`config op ${op}`);
    if (op < 3) state.config = newConfig(r);
    else if (op < 8 && state.config) state.config[r.pick(["oathResponseSec", "oathCdSec", "bombArmSec", "defuseWindowSec"])] = r.chance(0.1) ? undefined : r.f32();
    else state.config = undefined;
  }
}

function initialState(r) {
  const s = new GameState();
  s.phase = "lobby"; s.clientCount = 0; s.worldW = 640; s.worldH = 360; s.suspicionRadius = 120;
  s.bombPlaceRange = 53; s.bombPlaceTolerance = 6; s.roomDisplayName = "测试房间"; s.humanCount = 4;
  s.botCount = 2; s.hostSessionId = "";
  s.humanSlotInfos = new ArraySchema(...Array.from({ length: 4 }, () => newSlot(r)));
  s.entities = new MapSchema(); s.shelters = new ArraySchema(); s.killFeed = new ArraySchema();
  s.bombs = new ArraySchema(); s.resultRows = new ArraySchema();
  s.serverTimeMs = 1700000000000.5;
  if (r.chance(0.5)) s.config = newConfig(r);
  return s;
}

// ---- what the package's own decoder makes of the bytes ------------------
class Reference {
  constructor(handshake) {
    // As the JS client does: the handshake yields a decoder with classes
    // built from the reflected types.
    this.decoder = Reflection.decode(handshake);
    this.state = this.decoder.state;
    this.keys = [];
    this.decoder.triggerChanges = (changes) => this.collect(changes);
  }
  collectionFields() {
    const names = new Map();
    for (const name of COLLECTION_FIELDS) if (this.state[name]) names.set(this.state[name], name);
    return names;
  }
  // Throws when the package's decoder complains: such a sequence would test
  // an upstream fault rather than the client.
  decode(bytes, where) {
    this.before = this.collectionFields();
    this.keys = [];
    const complaints = [];
    const saved = [console.error, console.warn];
    console.error = console.warn = (...args) => complaints.push(String(args[0]));
    try {
      this.decoder.decode(bytes);
    } finally {
      [console.error, console.warn] = saved;
    }
    if (complaints.length) throw new Error(`${where}: the reference decoder reported ${complaints.join("; ")}`);
    return this.keys;
  }
  // The root notification keys, as the package's callbacks would fire them
  // for listen() on root fields and onAdd/onRemove/onChange on root collections.
  collect(changes) {
    const after = this.collectionFields();
    for (const change of changes) {
      if (change.ref === this.state) { this.keys.push(`${change.field}:replace`); continue; }
      const field = this.before.get(change.ref) ?? after.get(change.ref);
      if (!field) continue;
      if ((change.op & OPERATION.DELETE) === OPERATION.DELETE) {
        if (change.previousValue !== undefined) this.keys.push(`${field}:remove`);
        if ((change.op & OPERATION.ADD) === OPERATION.ADD) this.keys.push(`${field}:add`);
      } else if ((change.op & OPERATION.ADD) === OPERATION.ADD && change.previousValue !== change.value) {
        this.keys.push(`${field}:add`);
      }
      if (change.value !== change.previousValue) this.keys.push(`${field}:change`);
    }
  }
  json() { return JSON.stringify(this.state.toJSON()); }
}

const hex = (bytes) => Buffer.from(bytes).toString("hex");

function runSeed(seed, steps) {
  const r = makeRandom(seed);
  const state = initialState(r);
  const encoder = new Encoder(state);
  // As on a server before the first client: what was set up is no patch.
  encoder.discardChanges();
  const handshake = Uint8Array.from(Reflection.encode(encoder));
  const frames = [];
  let reference = null;
  const full = (step) => {
    const bytes = Uint8Array.from(encoder.encodeAll());
    reference = new Reference(handshake);
    const keys = reference.decode(bytes, `seed ${seed} step ${step} (full state)`);
    frames.push({ step, kind: "full", hex: hex(bytes), state: reference.json(), keys });
  };
  const keys = { next: 1, removed: [], touched: new Set(), added: new Set(), exclusive: new Set() };
  full(0);
  for (let step = 1; step <= steps; step++) {
    const changes = 1 + r.int(r.chance(0.1) ? 12 : 4);
    const log = [];
    keys.touched.clear();
    keys.added.clear();
    keys.exclusive.clear();
    for (let i = 0; i < changes; i++) mutate(r, state, keys, log);
    if (encoder.hasChanges) {
      let bytes;
      try {
        bytes = Uint8Array.from(encoder.encode());
      } catch (error) {
        throw new Error(`seed ${seed} step ${step}: the encoder failed after ${log.join(", ")}: ${error.message}`);
      }
      encoder.discardChanges();
      const frameKeys = reference.decode(bytes, `seed ${seed} step ${step} after ${log.join(", ")} (bytes ${hex(bytes)})`);
      frames.push({ step, kind: "patch", ops: log, hex: hex(bytes), state: reference.json(), keys: frameKeys });
    }
    // Now and then a client (re)joins: a full state of everything so far.
    if (step % 97 === 0) full(step);
  }
  return { seed, handshake: hex(handshake), frames };
}

const seeds = [];
for (let i = 0; i < Number(seedCount); i++) seeds.push(runSeed(1000 + i * 7919, Number(stepCount)));
fs.mkdirSync(path.dirname(path.resolve(outPath)), { recursive: true });
fs.writeFileSync(outPath, JSON.stringify({ seeds }));
console.log(`wrote ${seeds.reduce((n, s) => n + s.frames.length, 0)} frames for ${seeds.length} seeds to ${outPath}`);
