// The test-only control channel: HTTP routes under /__test that let a test
// change a room's state, send server messages, end a membership, read the
// messages the room received, and force situations of the game. Added only
// with --test-control, and answering only loopback clients.
import { matchMaker } from "@colyseus/core";
import { ArraySchema } from "@colyseus/schema";
import type { GameRoom } from "./game_room.js";
import type { Handler, HttpApp, HttpRequest } from "./http_types.js";
import { roomRegistry } from "./room_registry.js";
import { TICKS_PER_SECOND } from "./rules.js";
import { HumanSlotInfo } from "./schema.js";
import { EditError, applyStateEdit } from "./state_edit.js";

const MAX_BODY_BYTES = 1 << 20;
/** Enough for the largest benchmark match (256 figures) with room to spare. */
const MAX_ADDED_ROBOTS = 1024;
const LOOPBACK = new Set(["127.0.0.1", "::1", "::ffff:127.0.0.1"]);

/** A failed request: HTTP status and the text of the error. */
export class ControlError extends Error {
  constructor(readonly status: number, message: string) {
    super(message);
  }
}

type RoomAction = (room: GameRoom, body: Record<string, unknown>) => unknown;

export function addTestControlRoutes(app: HttpApp): void {
  app.use("/__test", guard);
  app.get("/__test/process", (_req, res) => {
    res.json({ processId: matchMaker.processId, publicAddress: matchMaker.publicAddress ?? null });
  });
  app.get("/__test/rooms", (_req, res) => { res.json(roomRegistry.ids()); });
  app.get("/__test/rooms/:roomId/received", withRoom((room) => room.received));
  app.get("/__test/rooms/:roomId/state", withRoom((room) => room.describe()));
  app.post("/__test/rooms/:roomId/state", withRoom((room, body) => {
    applyStateEdit(room.state, body);
    return { ok: true };
  }));
  app.post("/__test/rooms/:roomId/send", withRoom(sendMessage));
  app.post("/__test/rooms/:roomId/kick", withRoom(kick));
  app.post("/__test/rooms/:roomId/drop", withRoom(drop));
  app.post("/__test/rooms/:roomId/pause", withRoom(pause));
  app.post("/__test/rooms/:roomId/start", withRoom(start));
  app.post("/__test/rooms/:roomId/advance", withRoom(advance));
  app.post("/__test/rooms/:roomId/bomb", withRoom(placeBomb));
  app.post("/__test/rooms/:roomId/expose", withRoom(expose));
  app.post("/__test/rooms/:roomId/explode", withRoom(explode));
  app.post("/__test/rooms/:roomId/hazard", withRoom(hazard));
  app.post("/__test/rooms/:roomId/robots", withRoom(addRobots));
  app.post("/__test/rooms/:roomId/oath", withRoom(oath));
  app.post("/__test/rooms/:roomId/edge", withRoom(edge));
}

/**
 * Loopback clients only, a Host header naming this machine, no web page as the
 * sender, JSON bodies. The room framework answers every CORS preflight with
 * the caller's origin, so a page in a browser on this machine could otherwise
 * send JSON here: browsers name the page in an Origin header on every
 * cross-site request, and test harnesses send none.
 */
const guard: Handler = async (req, res, next) => {
  if (!LOOPBACK.has(req.socket.remoteAddress ?? "")) {
    res.status(403).json({ ok: false, error: "the test control channel answers loopback clients only" });
    return;
  }
  const host = (req.headers.host ?? "").replace(/:\d+$/, "");
  if (!["127.0.0.1", "localhost", "[::1]"].includes(host)) {
    res.status(403).json({ ok: false, error: "unexpected Host header" });
    return;
  }
  if (req.headers.origin !== undefined) {
    res.status(403).json({ ok: false, error: "the test control channel does not answer web pages" });
    return;
  }
  if (req.method === "POST") {
    if (!(req.headers["content-type"] ?? "").startsWith("application/json")) {
      res.status(415).json({ ok: false, error: "POST bodies must be application/json" });
      return;
    }
    try {
      req.body = await readJsonBody(req);
    } catch (error) {
      res.status(400).json({ ok: false, error: (error as Error).message });
      return;
    }
  }
  next();
};

function withRoom(action: RoomAction): Handler {
  return (req, res) => {
    const room = roomRegistry.get(req.params.roomId);
    if (!room) {
      res.status(404).json({ ok: false, error: `no room "${req.params.roomId}"` });
      return;
    }
    const body = req.body ?? {};
    if (req.method === "POST" && (body === null || typeof body !== "object" || Array.isArray(body))) {
      res.status(400).json({ ok: false, error: "the body must be a JSON object" });
      return;
    }
    try {
      res.json(action(room, body as Record<string, unknown>));
    } catch (error) {
      if (error instanceof EditError) {
        res.status(400).json({ ok: false, error: error.message });
      } else if (error instanceof ControlError) {
        res.status(error.status).json({ ok: false, error: error.message });
      } else {
        throw error;
      }
    }
  };
}

function sendMessage(room: GameRoom, body: Record<string, unknown>): unknown {
  const { sessionId, type, payload } = body;
  if (!(typeof type === "string" && type.length > 0) && !Number.isInteger(type)) {
    throw new ControlError(400, `"type" must be a non-empty string or an integer`);
  }
  if (sessionId === undefined) {
    room.broadcast(type as string, payload);
  } else {
    requireClient(room, sessionId).send(type as string, payload);
  }
  return { ok: true };
}

function kick(room: GameRoom, body: Record<string, unknown>): unknown {
  const client = requireClient(room, body.sessionId);
  const code = body.code ?? 4000;
  if (!Number.isInteger(code) || !((code as number) === 1000 || ((code as number) >= 3000 && (code as number) <= 4999))) {
    throw new ControlError(400, `"code" must be 1000 or an integer from 3000 to 4999`);
  }
  room.kick(client, code as number);
  return { ok: true };
}

/** Drops a client's connection without a close frame, as a network loss would. */
function drop(room: GameRoom, body: Record<string, unknown>): unknown {
  const client = requireClient(room, body.sessionId);
  (client.ref as unknown as { terminate(): void }).terminate();
  return { ok: true };
}

function pause(room: GameRoom, body: Record<string, unknown>): unknown {
  if (typeof body.paused !== "boolean") throw new ControlError(400, `"paused" must be a boolean`);
  room.paused = body.paused;
  return { ok: true };
}

function start(room: GameRoom, body: Record<string, unknown>): unknown {
  const countdownSec = optionalNumber(body.countdownSec, "countdownSec", 0, 60);
  if (room.state.phase !== "lobby") throw new ControlError(409, `the room is in phase "${room.state.phase}", not "lobby"`);
  const seated = room.seats().filter((s) => !!s.sessionId && room.clientById(s.sessionId));
  if (seated.length === 0) throw new ControlError(409, "no player is seated");
  room.startMatch(countdownSec);
  return { ok: true };
}

/** Runs the rules for `sec` game seconds at once, in normal steps (also while paused). */
function advance(room: GameRoom, body: Record<string, unknown>): unknown {
  const sec = optionalNumber(body.sec, "sec", 0, 600);
  if (sec === undefined) throw new ControlError(400, `"sec" is required`);
  const match = requireMatch(room);
  const step = 1 / TICKS_PER_SECOND;
  for (let i = Math.round(sec / step); i > 0 && room.state.phase === "playing"; i--) match.tick(step);
  return { ok: true };
}

function placeBomb(room: GameRoom, body: Record<string, unknown>): unknown {
  const match = requireMatch(room);
  const placerId = requireEntity(room, body.placerId, "placerId");
  const targetId = requireEntity(room, body.targetId, "targetId");
  if (body.exposed !== undefined && typeof body.exposed !== "boolean") throw new ControlError(400, `"exposed" must be a boolean`);
  const ageSec = optionalNumber(body.ageSec, "ageSec", 0, 3600) ?? 0;
  const now = room.state.serverTimeMs ?? 0;
  match.addBomb(placerId, targetId, now - ageSec * 1000, body.exposed === true);
  return { ok: true, index: (room.state.bombs?.length ?? 1) - 1 };
}

function bombsOn(room: GameRoom, targetId: unknown) {
  if (targetId !== undefined && typeof targetId !== "string") throw new ControlError(400, `"targetId" must be a string`);
  return [...(room.state.bombs ?? [])].filter((b) => targetId === undefined || b.targetId === targetId);
}

function expose(room: GameRoom, body: Record<string, unknown>): unknown {
  const bombs = bombsOn(room, body.targetId);
  for (const bomb of bombs) bomb.exposed = true;
  return { ok: true, count: bombs.length };
}

function explode(room: GameRoom, body: Record<string, unknown>): unknown {
  const match = requireMatch(room);
  const bombs = bombsOn(room, body.targetId);
  match.detonate(bombs);
  return { ok: true, count: bombs.length };
}

function hazard(room: GameRoom, body: Record<string, unknown>): unknown {
  const match = requireMatch(room);
  const phase = oneOf(body.phase, "phase", ["calm", "warning", "disaster"] as const);
  match.beginHazard(phase, optionalNumber(body.remainingSec, "remainingSec", 0, 3600));
  return { ok: true };
}

/** More robots in the running match than a room's bot count allows; with ignoreShelters they wander through hazards. */
function addRobots(room: GameRoom, body: Record<string, unknown>): unknown {
  const match = requireMatch(room);
  const count = body.count;
  if (!Number.isInteger(count) || (count as number) < 1 || (count as number) > MAX_ADDED_ROBOTS) {
    throw new ControlError(400, `"count" must be an integer from 1 to ${MAX_ADDED_ROBOTS}`);
  }
  if (body.ignoreShelters !== undefined && typeof body.ignoreShelters !== "boolean") {
    throw new ControlError(400, `"ignoreShelters" must be a boolean`);
  }
  return { ok: true, ids: match.addRobots(count as number, body.ignoreShelters === true) };
}

function oath(room: GameRoom, body: Record<string, unknown>): unknown {
  const match = requireMatch(room);
  const phase = oneOf(body.phase, "phase", ["idle", "responding", "cd"] as const);
  match.beginOath(phase, optionalNumber(body.remainingSec, "remainingSec", 0, 3600));
  return { ok: true };
}

/** Puts the state at one of the edge values a client must cope with. */
function edge(room: GameRoom, body: Record<string, unknown>): unknown {
  const state = room.state;
  const which = oneOf(body.case, "case", ["unknownPhase", "emptyPublicNumber", "tenSeats", "noConfig"] as const);
  switch (which) {
    case "unknownPhase":
      state.phase = typeof body.phase === "string" ? body.phase : "intermission";
      break;
    case "emptyPublicNumber": {
      const id = body.entityId === undefined ? [...(state.entities?.keys() ?? [])][0] : requireEntity(room, body.entityId, "entityId");
      const entity = id === undefined ? undefined : state.entities?.get(id);
      if (!entity) throw new ControlError(409, "the room has no entity");
      entity.publicNumber = "";
      break;
    }
    case "tenSeats": {
      const seats = new ArraySchema<HumanSlotInfo>();
      for (const old of room.seats()) seats.push(Object.assign(new HumanSlotInfo(), copyDefined(old)));
      for (let i = seats.length; i < 10; i++) {
        seats.push(Object.assign(new HumanSlotInfo(), { sessionId: `seat-${i}`, nickname: `座位${i}`, ready: false }));
      }
      state.humanSlotInfos = seats;
      break;
    }
    case "noConfig":
      state.config = undefined;
      break;
  }
  return { ok: true };
}

function copyDefined(seat: HumanSlotInfo): Partial<HumanSlotInfo> {
  const copy: Partial<HumanSlotInfo> = {};
  if (seat.sessionId !== undefined) copy.sessionId = seat.sessionId;
  if (seat.nickname !== undefined) copy.nickname = seat.nickname;
  if (seat.ready !== undefined) copy.ready = seat.ready;
  return copy;
}

function requireMatch(room: GameRoom) {
  if (!room.match || room.state.phase !== "playing") throw new ControlError(409, "no match is running in this room");
  return room.match;
}

function requireEntity(room: GameRoom, value: unknown, name: string): string {
  const id = requireString(value, name);
  if (!room.state.entities?.has(id)) throw new ControlError(404, `no entity "${id}"`);
  return id;
}

function optionalNumber(value: unknown, name: string, min: number, max: number): number | undefined {
  if (value === undefined) return undefined;
  if (typeof value !== "number" || !Number.isFinite(value) || value < min || value > max) {
    throw new ControlError(400, `"${name}" must be a number from ${min} to ${max}`);
  }
  return value;
}

function oneOf<T extends string>(value: unknown, name: string, choices: readonly T[]): T {
  if (typeof value !== "string" || !choices.includes(value as T)) {
    throw new ControlError(400, `"${name}" must be one of ${choices.join(", ")}`);
  }
  return value as T;
}

function requireClient(room: GameRoom, sessionId: unknown) {
  const id = requireString(sessionId, "sessionId");
  const client = room.clientById(id);
  if (!client) throw new ControlError(404, `no client "${id}" in room "${room.roomId}"`);
  return client;
}

function requireString(value: unknown, name: string): string {
  if (typeof value !== "string" || value.length === 0) {
    throw new ControlError(400, `"${name}" must be a non-empty string`);
  }
  return value;
}

function readJsonBody(req: HttpRequest): Promise<unknown> {
  return new Promise((resolve, reject) => {
    const chunks: Buffer[] = [];
    let size = 0;
    req.on("data", (chunk: Buffer) => {
      size += chunk.length;
      if (size > MAX_BODY_BYTES) {
        reject(new Error("the body is too large"));
        req.destroy();
        return;
      }
      chunks.push(chunk);
    });
    req.on("end", () => {
      const text = Buffer.concat(chunks).toString("utf8");
      if (text.trim().length === 0) {
        resolve({});
        return;
      }
      try {
        resolve(JSON.parse(text));
      } catch {
        reject(new Error("the body is not valid JSON"));
      }
    });
    req.on("error", reject);
  });
}

