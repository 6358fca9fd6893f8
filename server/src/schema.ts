// The synchronised room state of a "game" room. Field order, names and wire
// types are part of the protocol the client decodes: never reorder, rename or
// retype a field, and only ever append new ones at the end of a record.
import { ArraySchema, MapSchema, Schema, type } from "@colyseus/schema";

export class HumanSlotInfo extends Schema {
  @type("string") sessionId?: string;
  @type("string") nickname?: string;
  @type("boolean") ready?: boolean;
}

export class GameStateEntity extends Schema {
  @type("string") id?: string;
  @type("string") publicNumber?: string;
  @type("float32") x?: number;
  @type("float32") y?: number;
  @type("uint8") dir?: number;
  @type("boolean") oathDone?: boolean;
  @type("float32") stunRemainingSec?: number;
  @type("string") headText?: string;
  @type("float32") headTextRemainingSec?: number;
  @type("string") headTextKind?: string;
}

export class ShelterSchema extends Schema {
  @type("float32") x?: number;
  @type("float32") y?: number;
  @type("float32") radius?: number;
}

export class GameStateBomb extends Schema {
  @type("string") placerId?: string;
  @type("string") targetId?: string;
  @type("float64") placedAtMs?: number;
  @type("boolean") exposed?: boolean;
  @type("string") placerPublicNumber?: string;
  @type("string") placerNickname?: string;
}

export class ResultRow extends Schema {
  @type("string") publicNumber?: string;
  @type("string") nickname?: string;
  @type("float32") survivalSec?: number;
  @type("string") outcome?: string;
  @type("string") entityId?: string;
}

export class GameConfig extends Schema {
  @type("float32") oathResponseSec?: number;
  @type("float32") oathCdSec?: number;
  @type("float32") disasterSafeSec?: number;
  @type("float32") disasterWarningSec?: number;
  @type("float32") disasterSec?: number;
  @type("float32") bombDurationSec?: number;
  @type("float32") bombArmSec?: number;
  @type("float32") bombExposeSec?: number;
  @type("float32") defuseWindowSec?: number;
}

export class GameState extends Schema {
  @type("string") phase?: string;
  @type("uint8") clientCount?: number;
  @type("uint16") worldW?: number;
  @type("uint16") worldH?: number;
  @type("uint16") suspicionRadius?: number;
  @type("uint16") bombPlaceRange?: number;
  @type("uint16") bombPlaceTolerance?: number;
  @type("string") roomDisplayName?: string;
  @type("uint8") humanCount?: number;
  @type("uint8") botCount?: number;
  @type("string") hostSessionId?: string;
  @type([HumanSlotInfo]) humanSlotInfos?: ArraySchema<HumanSlotInfo>;
  @type("float32") countdownRemainingSec?: number;
  @type({ map: GameStateEntity }) entities?: MapSchema<GameStateEntity>;
  @type("string") oathPhase?: string;
  @type("float32") oathRemainingSec?: number;
  @type("string") disasterPhase?: string;
  @type("float32") disasterRemainingSec?: number;
  @type([ShelterSchema]) shelters?: ArraySchema<ShelterSchema>;
  @type(["string"]) killFeed?: ArraySchema<string>;
  @type([GameStateBomb]) bombs?: ArraySchema<GameStateBomb>;
  @type("float64") serverTimeMs?: number;
  @type("string") winnerEntityId?: string;
  @type("string") winnerPublicNumber?: string;
  @type("string") winnerNickname?: string;
  @type([ResultRow]) resultRows?: ArraySchema<ResultRow>;
  @type(GameConfig) config?: GameConfig;
}

/** Wire types of the primitive fields. */
export type WireType = "string" | "boolean" | "uint8" | "uint16" | "float32" | "float64";

/** Each record's primitive fields with their wire types, as declared above. */
export const PRIMITIVE_FIELDS = {
  GameState: {
    phase: "string", clientCount: "uint8", worldW: "uint16", worldH: "uint16",
    suspicionRadius: "uint16", bombPlaceRange: "uint16", bombPlaceTolerance: "uint16",
    roomDisplayName: "string", humanCount: "uint8", botCount: "uint8",
    hostSessionId: "string", countdownRemainingSec: "float32", oathPhase: "string",
    oathRemainingSec: "float32", disasterPhase: "string", disasterRemainingSec: "float32",
    serverTimeMs: "float64", winnerEntityId: "string", winnerPublicNumber: "string",
    winnerNickname: "string",
  },
  GameStateEntity: {
    id: "string", publicNumber: "string", x: "float32", y: "float32", dir: "uint8",
    oathDone: "boolean", stunRemainingSec: "float32", headText: "string",
    headTextRemainingSec: "float32", headTextKind: "string",
  },
  ShelterSchema: { x: "float32", y: "float32", radius: "float32" },
  GameStateBomb: {
    placerId: "string", targetId: "string", placedAtMs: "float64", exposed: "boolean",
    placerPublicNumber: "string", placerNickname: "string",
  },
  HumanSlotInfo: { sessionId: "string", nickname: "string", ready: "boolean" },
  ResultRow: {
    publicNumber: "string", nickname: "string", survivalSec: "float32", outcome: "string",
    entityId: "string",
  },
  GameConfig: {
    oathResponseSec: "float32", oathCdSec: "float32", disasterSafeSec: "float32",
    disasterWarningSec: "float32", disasterSec: "float32", bombDurationSec: "float32",
    bombArmSec: "float32", bombExposeSec: "float32", defuseWindowSec: "float32",
  },
} as const satisfies Record<string, Record<string, WireType>>;
