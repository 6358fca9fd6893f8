// The room state of a room of type "game", field for field in the order and
// wire types the client declares, for scripts that drive @colyseus/schema's
// encoder. `schema` is the package's module, so that the classes and the
// encoder come from the same copy.
export function defineGameState(schema) {
  const { Schema, defineTypes } = schema;
  class HumanSlotInfo extends Schema {}
  defineTypes(HumanSlotInfo, { sessionId: "string", nickname: "string", ready: "boolean" });
  class GameStateEntity extends Schema {}
  defineTypes(GameStateEntity, {
    id: "string", publicNumber: "string", x: "float32", y: "float32", dir: "uint8",
    oathDone: "boolean", stunRemainingSec: "float32", headText: "string",
    headTextRemainingSec: "float32", headTextKind: "string",
  });
  class ShelterSchema extends Schema {}
  defineTypes(ShelterSchema, { x: "float32", y: "float32", radius: "float32" });
  class GameStateBomb extends Schema {}
  defineTypes(GameStateBomb, {
    placerId: "string", targetId: "string", placedAtMs: "float64", exposed: "boolean",
    placerPublicNumber: "string", placerNickname: "string",
  });
  class ResultRow extends Schema {}
  defineTypes(ResultRow, {
    publicNumber: "string", nickname: "string", survivalSec: "float32", outcome: "string",
    entityId: "string",
  });
  class GameConfig extends Schema {}
  defineTypes(GameConfig, {
    oathResponseSec: "float32", oathCdSec: "float32", disasterSafeSec: "float32",
    disasterWarningSec: "float32", disasterSec: "float32", bombDurationSec: "float32",
    bombArmSec: "float32", bombExposeSec: "float32", defuseWindowSec: "float32",
  });
  class GameState extends Schema {}
  defineTypes(GameState, {
    phase: "string", clientCount: "uint8", worldW: "uint16", worldH: "uint16",
    suspicionRadius: "uint16", bombPlaceRange: "uint16", bombPlaceTolerance: "uint16",
    roomDisplayName: "string", humanCount: "uint8", botCount: "uint8", hostSessionId: "string",
    humanSlotInfos: [HumanSlotInfo], countdownRemainingSec: "float32",
    entities: { map: GameStateEntity }, oathPhase: "string", oathRemainingSec: "float32",
    disasterPhase: "string", disasterRemainingSec: "float32", shelters: [ShelterSchema],
    killFeed: ["string"], bombs: [GameStateBomb], serverTimeMs: "float64",
    winnerEntityId: "string", winnerPublicNumber: "string", winnerNickname: "string",
    resultRows: [ResultRow], config: GameConfig,
  });
  return { HumanSlotInfo, GameStateEntity, ShelterSchema, GameStateBomb, ResultRow, GameConfig, GameState };
}

// A seeded generator (mulberry32), so that every run makes the same bytes.
export function seededRandom(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
