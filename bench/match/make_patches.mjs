// Writes the bytes a room of the development server would send for a match
// of N figures that all move at every tick: the type reflection of the join
// handshake, the first full state, and PATCHES patches. The encoder is the
// server's own @colyseus/schema, resolved from server/package.json.
//
// The player's figure is e0, near the middle with e1 beside it. A hazard
// warning with three shelters and an oath call run throughout, and there is
// one bomb for every four figures: e0's own bomb on e1, an exposed bomb on
// e0, and bombs among the others, so that target selection and every bomb
// and hazard step have work at each refresh.
//
// With a fifth argument of 4, each patch also changes three more root fields,
// as a tick of play does: the oath and hazard seconds count down and the
// client count moves, so that a patch raises four root notifications.
//
// Usage: node make_patches.mjs <server/package.json> <figures> <patches> <out file> [fields]
// Output: a sequence of records, each a 32-bit little-endian length and bytes:
// reflection, full state, then the patches in order.
import { createRequire } from "node:module";
import { writeFileSync } from "node:fs";
import { defineGameState } from "../../tests/protocol/game_state_schema.mjs";

const [packageJson, figuresArg, patchesArg, outFile, fieldsArg = "1"] = process.argv.slice(2);
if (!packageJson || !figuresArg || !patchesArg || !outFile) {
  console.error("usage: node make_patches.mjs <server/package.json> <figures> <patches> <out>");
  process.exit(2);
}
const require = createRequire(packageJson);
const schema = require("@colyseus/schema");
const { ArraySchema, MapSchema, Encoder, Reflection } = schema;
const { HumanSlotInfo, GameStateEntity, ShelterSchema, GameStateBomb, GameConfig, GameState } =
  defineGameState(schema);

const figures = Number(figuresArg);
const patches = Number(patchesArg);

// A fixed sequence, so every run writes the same bytes.
let seed = 12345 + figures;
const random = () => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
};

const state = new GameState();
Object.assign(state, {
  phase: "playing", clientCount: 2, worldW: 640, worldH: 360, suspicionRadius: 52,
  bombPlaceRange: 48, bombPlaceTolerance: 13, roomDisplayName: "基准房间", humanCount: 2,
  botCount: figures - 2, hostSessionId: "host", countdownRemainingSec: 0, oathPhase: "responding",
  oathRemainingSec: 2, disasterPhase: "warning", disasterRemainingSec: 5, serverTimeMs: 100000,
});
state.humanSlotInfos = new ArraySchema();
for (const id of ["host", "guest"]) {
  const seat = new HumanSlotInfo();
  Object.assign(seat, { sessionId: id, nickname: id, ready: true });
  state.humanSlotInfos.push(seat);
}
state.entities = new MapSchema();
state.shelters = new ArraySchema();
state.killFeed = new ArraySchema("对局开始");
state.bombs = new ArraySchema();
state.resultRows = new ArraySchema();
state.config = new GameConfig();
Object.assign(state.config, {
  oathResponseSec: 2, oathCdSec: 10, disasterSafeSec: 15, disasterWarningSec: 5, disasterSec: 5,
  bombDurationSec: 7, bombArmSec: 1, bombExposeSec: 5, defuseWindowSec: 2,
});
for (let i = 0; i < figures; ++i) {
  const entity = new GameStateEntity();
  Object.assign(entity, {
    id: `e${i}`, publicNumber: String(10 + i), x: random() * 640, y: random() * 360,
    dir: Math.floor(random() * 9), oathDone: false, stunRemainingSec: 0, headText: "",
    headTextRemainingSec: 0, headTextKind: "",
  });
  state.entities.set(`e${i}`, entity);
}
Object.assign(state.entities.get("e0"), { x: 320, y: 180 });
Object.assign(state.entities.get("e1"), { x: 340, y: 180 });
for (const [x, y] of [[160, 90], [480, 90], [320, 270]]) {
  const shelter = new ShelterSchema();
  Object.assign(shelter, { x, y, radius: 46 });
  state.shelters.push(shelter);
}
const addBomb = (placerId, targetId, exposed) => {
  const bomb = new GameStateBomb();
  Object.assign(bomb, {
    placerId, targetId, placedAtMs: state.serverTimeMs, exposed,
    placerPublicNumber: "10", placerNickname: "host",
  });
  state.bombs.push(bomb);
};
addBomb("e0", "e1", false);
addBomb("e2", "e0", true);
for (let i = 4; i + 1 < figures; i += 4) {
  addBomb(`e${i}`, `e${i + 1}`, false);
}

const encoder = new Encoder(state);
const records = [Buffer.from(Reflection.encode(encoder))];
records.push(Buffer.from(encoder.encodeAll()));
encoder.discardChanges();
const fourFields = fieldsArg === "4";
for (let p = 0; p < patches; ++p) {
  state.serverTimeMs += 50;
  if (fourFields) {
    // Both stay above zero over the patches, so no phase ends.
    state.oathRemainingSec = 2 - p * 0.02;
    state.disasterRemainingSec = 5 - p * 0.05;
    state.clientCount = 2 + (p % 2);
  }
  state.entities.forEach((entity) => {
    entity.x = Math.min(640, Math.max(0, entity.x + (random() - 0.5) * 6));
    entity.y = Math.min(360, Math.max(0, entity.y + (random() - 0.5) * 6));
  });
  records.push(Buffer.from(encoder.encode()));
  encoder.discardChanges();
}

const chunks = [];
for (const record of records) {
  const length = Buffer.alloc(4);
  length.writeUInt32LE(record.length);
  chunks.push(length, record);
}
writeFileSync(outFile, Buffer.concat(chunks));
