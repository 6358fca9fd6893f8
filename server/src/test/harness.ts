// Test helpers: start the real server as a child process on 127.0.0.1, talk to
// its control channel, and wait (with bounded timeouts) for rooms to reach a state.
import { spawn, type ChildProcess } from "node:child_process";
import { once } from "node:events";
import { dirname, join } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { Client, type Room } from "@colyseus/sdk";
import WebSocket from "ws";

if (typeof (globalThis as { WebSocket?: unknown }).WebSocket === "undefined") {
  (globalThis as { WebSocket?: unknown }).WebSocket = WebSocket;
}

const MAIN = join(dirname(fileURLToPath(import.meta.url)), "..", "main.js");
export const WAIT_MS = 10_000;

export interface RunningServer {
  port: number;
  httpUrl: string;
  process: ChildProcess;
  client(): Client;
  control(method: "GET" | "POST", path: string, body?: unknown): Promise<{ status: number; body: any }>;
  stop(): Promise<void>;
}

/** Starts `node dist/main.js --host 127.0.0.1 --port 0 <args>` and waits for LISTENING. */
export async function startServer(args: string[] = ["--test-control"]): Promise<RunningServer> {
  const child = spawn(process.execPath, [MAIN, "--host", "127.0.0.1", "--port", "0", ...args], {
    stdio: ["ignore", "pipe", "pipe"],
  });
  let stderr = "";
  child.stderr!.on("data", (chunk) => { stderr += chunk; });
  const lines = createInterface({ input: child.stdout! });
  const port = await new Promise<number>((resolve, reject) => {
    const timer = setTimeout(() => {
      child.kill("SIGKILL");
      reject(new Error(`server did not start: ${stderr}`));
    }, WAIT_MS);
    lines.on("line", (line) => {
      const match = /^LISTENING (\d+)$/.exec(line);
      if (match) {
        clearTimeout(timer);
        resolve(Number(match[1]));
      }
    });
    child.once("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`server exited with ${code}: ${stderr}`));
    });
  });
  const scheme = args.includes("--cert") ? "https" : "http";
  const httpUrl = `${scheme}://127.0.0.1:${port}`;
  return {
    port,
    httpUrl,
    process: child,
    client: () => new Client(httpUrl),
    async control(method, path, body) {
      const response = await fetch(`${httpUrl}${path}`, {
        method,
        headers: body === undefined ? {} : { "Content-Type": "application/json" },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      const text = await response.text();
      const isJson = (response.headers.get("content-type") ?? "").includes("application/json");
      return { status: response.status, body: isJson && text ? JSON.parse(text) : text };
    },
    async stop() {
      if (child.exitCode !== null) return;
      child.kill("SIGTERM");
      await once(child, "exit");
    },
  };
}

/** POSTs to the control channel and fails the test unless it answers {"ok":true}. */
export async function controlOk(server: RunningServer, path: string, body: unknown = {}): Promise<void> {
  const answer = await server.control("POST", path, body);
  if (answer.status !== 200 || answer.body?.ok !== true) {
    throw new Error(`${path} answered ${answer.status} ${JSON.stringify(answer.body)}`);
  }
}

/** Resolves once `predicate(room.state)` holds; rejects after `timeoutMs`. */
export function waitForState<T = any>(room: Room<any, T>, predicate: (state: any) => boolean, what = "state",
  timeoutMs = WAIT_MS): Promise<any> {
  return new Promise((resolve, reject) => {
    const check = (): boolean => {
      try {
        return room.state !== undefined && predicate(room.state);
      } catch {
        return false;
      }
    };
    if (check()) {
      resolve(room.state);
      return;
    }
    const timer = setTimeout(() => {
      room.onStateChange.remove(listener);
      reject(new Error(`timed out waiting for ${what}: ${JSON.stringify((room.state as any)?.toJSON?.())}`));
    }, timeoutMs);
    const listener = (): void => {
      if (check()) {
        clearTimeout(timer);
        room.onStateChange.remove(listener);
        resolve(room.state);
      }
    };
    room.onStateChange(listener);
  });
}

/** Collects every message of `type` a room receives, from now on. */
export function collectMessages(room: Room, type: string): { payloads: unknown[]; next(timeoutMs?: number): Promise<unknown> } {
  const payloads: unknown[] = [];
  const waiters: Array<() => void> = [];
  room.onMessage(type, (payload: unknown) => {
    payloads.push(payload);
    waiters.splice(0).forEach((wake) => wake());
  });
  let taken = 0;
  return {
    payloads,
    next(timeoutMs = WAIT_MS) {
      return new Promise((resolve, reject) => {
        const take = (): boolean => {
          if (taken < payloads.length) {
            resolve(payloads[taken++]);
            return true;
          }
          return false;
        };
        if (take()) return;
        const timer = setTimeout(() => reject(new Error(`timed out waiting for message "${type}"`)), timeoutMs);
        const wake = (): void => {
          if (take()) clearTimeout(timer);
          else waiters.push(wake);
        };
        waiters.push(wake);
      });
    },
  };
}

/** Resolves with the close code once the room's membership ends. */
export function leaveCode(room: Room, timeoutMs = WAIT_MS): Promise<number> {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("timed out waiting for the leave event")), timeoutMs);
    room.onLeave((code: number) => {
      clearTimeout(timer);
      resolve(code);
    });
  });
}

/** Polls the control channel until `predicate` holds on the room's description. */
export async function waitForRoom(server: RunningServer, roomId: string, predicate: (room: any) => boolean,
  what = "room", timeoutMs = WAIT_MS): Promise<any> {
  const deadline = Date.now() + timeoutMs;
  let last: unknown;
  while (Date.now() < deadline) {
    const answer = await server.control("GET", `/__test/rooms/${roomId}/state`);
    last = answer.body;
    if (answer.status === 200 && predicate(answer.body)) return answer.body;
    await new Promise((r) => setTimeout(r, 20));
  }
  throw new Error(`timed out waiting for ${what}: ${JSON.stringify(last)}`);
}

export const PLAYER_ID = "abcdefgh12345678";

export function createOptions(extra: Record<string, unknown> = {}): Record<string, unknown> {
  return { mode: "custom", roomName: "测试房间", maxClients: 4, botCount: 2, player_id: PLAYER_ID, ...extra };
}

export interface MatchSetup {
  rooms: Room[];
  roomId: string;
  /** Entity id of each room's player, from its "assign". */
  entityIds: string[];
  /** The robots' entity ids. */
  robotIds: string[];
}

/**
 * Seats `humans` SDK clients in a new room with `bots` robots, pauses its rules
 * and starts the match at once (no countdown). The test then drives the game
 * clock with the "advance" endpoint.
 */
export async function startPausedMatch(server: RunningServer, humans: number, bots: number,
  nicknames: string[] = [], capacity = Math.max(2, humans)): Promise<MatchSetup> {
  const host = await server.client().create("game", createOptions({ maxClients: capacity, botCount: bots }));
  const rooms: Room[] = [host];
  for (let i = 1; i < humans; i++) rooms.push(await server.client().joinById(host.roomId, { player_id: PLAYER_ID }));
  for (const [i, room] of rooms.entries()) room.send("setNickname", { nickname: nicknames[i] ?? `玩家${i + 1}` });
  await waitForRoom(server, host.roomId,
    (r) => r.state.humanSlotInfos.filter((s: any) => s.nickname).length === humans, "players seated and named");
  const assigns = rooms.map((room) => collectMessages(room, "assign"));
  await controlOk(server, `/__test/rooms/${host.roomId}/pause`, { paused: true });
  await controlOk(server, `/__test/rooms/${host.roomId}/start`, { countdownSec: 0 });
  // The oath and hazard cycles wait until a test begins them.
  await controlOk(server, `/__test/rooms/${host.roomId}/oath`, { phase: "idle", remainingSec: 3600 });
  await controlOk(server, `/__test/rooms/${host.roomId}/hazard`, { phase: "calm", remainingSec: 3600 });
  const entityIds: string[] = [];
  for (const assign of assigns) entityIds.push(((await assign.next()) as { entityId: string }).entityId);
  const described = (await server.control("GET", `/__test/rooms/${host.roomId}/state`)).body;
  const robotIds = described.figures.filter((f: any) => !f.human).map((f: any) => f.id);
  await Promise.all(rooms.map((room) => waitForState(room, (s) => s.entities?.size === humans + bots, "figures")));
  return { rooms, roomId: host.roomId, entityIds, robotIds };
}

/** Runs the paused room's rules for `sec` game seconds. */
export function advance(server: RunningServer, roomId: string, sec: number): Promise<void> {
  return controlOk(server, `/__test/rooms/${roomId}/advance`, { sec });
}

/** The room's state as the server holds it. */
export async function serverState(server: RunningServer, roomId: string): Promise<any> {
  return (await server.control("GET", `/__test/rooms/${roomId}/state`)).body.state;
}

/** Waits until the room has received `count` messages of `type` in total. */
export function waitForReceived(server: RunningServer, roomId: string, type: string, count = 1): Promise<any> {
  return waitForReceivedWhere(server, roomId, (messages) => messages.filter((m) => m.type === type).length >= count, type);
}

async function waitForReceivedWhere(server: RunningServer, roomId: string,
  predicate: (messages: any[]) => boolean, what: string): Promise<any[]> {
  const deadline = Date.now() + WAIT_MS;
  while (Date.now() < deadline) {
    const messages = (await server.control("GET", `/__test/rooms/${roomId}/received`)).body;
    if (predicate(messages)) return messages;
    await new Promise((r) => setTimeout(r, 10));
  }
  throw new Error(`timed out waiting for the room to receive ${what}`);
}

export async function leaveAll(rooms: Room[]): Promise<void> {
  await Promise.all(rooms.filter((r) => r.connection.isOpen).map((r) => r.leave()));
}
