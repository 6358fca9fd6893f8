// The test-only control channel: HTTP routes under /__test that let a test
// change a room's state, send server messages, end a membership, read the
// messages the room received, and force situations of the game. Added only
// with --test-control, and answering only loopback clients.
import type { GameRoom } from "./game_room.js";
import type { Handler, HttpApp, HttpRequest } from "./http_types.js";
import { roomRegistry } from "./room_registry.js";
import { EditError, applyStateEdit } from "./state_edit.js";

const MAX_BODY_BYTES = 1 << 20;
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
  app.get("/__test/rooms", (_req, res) => { res.json(roomRegistry.ids()); });
  app.get("/__test/rooms/:roomId/received", withRoom((room) => room.received));
  app.get("/__test/rooms/:roomId/state", withRoom((room) => room.describe()));
  app.post("/__test/rooms/:roomId/state", withRoom((room, body) => {
    applyStateEdit(room.state, body);
    return { ok: true };
  }));
  app.post("/__test/rooms/:roomId/send", withRoom(sendMessage));
  app.post("/__test/rooms/:roomId/kick", withRoom(kick));
}

/** Loopback clients only, a Host header naming this machine, JSON bodies. */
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
  client.leave(code as number);
  return { ok: true };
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

