// Starts the development game server: the "game" room type, the room listing
// route and, with --test-control, the test control channel, over HTTP/WS or
// (with --cert/--key) HTTPS/WSS. With --redis it is one of several processes
// that share their rooms through Redis. Prints "LISTENING <port>" once it is
// ready.
import { readFileSync } from "node:fs";
import { createServer as createHttpServer, type Server as HttpServer } from "node:http";
import { createServer as createHttpsServer } from "node:https";
import type { AddressInfo } from "node:net";
import { Server } from "@colyseus/core";
import { WebSocketTransport } from "@colyseus/ws-transport";
import WebSocket from "ws";
import { USAGE, parseCommandLine } from "./command_line.js";
import { GameRoom } from "./game_room.js";
import type { HttpApp } from "./http_types.js";
import { addListingRoute } from "./listing.js";
import { serverSettings } from "./settings.js";
import { connectSharedRegistry, type SharedRegistry } from "./shared_registry.js";
import { addTestControlRoutes } from "./test_control.js";

// The room framework's reconnection path uses the global WebSocket class,
// which Node only has built in from version 22 on.
if (typeof (globalThis as { WebSocket?: unknown }).WebSocket === "undefined") {
  (globalThis as { WebSocket?: unknown }).WebSocket = WebSocket;
}

function fail(message: string, exitCode: number): never {
  process.stderr.write(`${message}\n`);
  process.exit(exitCode);
}

// How long start-up waits for Redis, and how long a stop may take before the
// process ends anyway (a stop while Redis is away cannot tidy the registry).
const REDIS_CONNECT_DEADLINE_MS = 5000;
const STOP_DEADLINE_MS = 3000;

async function connectRegistry(url: string): Promise<SharedRegistry> {
  try {
    return await connectSharedRegistry(url, REDIS_CONNECT_DEADLINE_MS);
  } catch (error) {
    fail(`cannot reach Redis at ${url.replace(/\/\/[^@/]*@/, "//")}: ${(error as Error).message}`, 1);
  }
}

function makeHttpServer(): HttpServer {
  if (!serverSettings.certFile || !serverSettings.keyFile) return createHttpServer();
  try {
    return createHttpsServer({
      cert: readFileSync(serverSettings.certFile),
      key: readFileSync(serverSettings.keyFile),
    });
  } catch (error) {
    fail(`cannot load the TLS certificate or key: ${(error as Error).message}`, 1);
  }
}

async function main(): Promise<void> {
  const parsed = parseCommandLine(process.argv.slice(2));
  if (!parsed.ok) fail(`${parsed.error}\n${USAGE}`, 2);
  Object.assign(serverSettings, parsed.settings);

  const registry = serverSettings.redisUrl ? await connectRegistry(serverSettings.redisUrl) : undefined;
  if (registry) {
    // The room framework updates the shared registry from a few calls that
    // nobody awaits; while Redis is away those fail, and one failed call must
    // not end a process whose rooms go on playing.
    process.on("unhandledRejection", (reason) => {
      process.stderr.write(`shared room registry: ${(reason as Error)?.message ?? String(reason)}\n`);
    });
  }

  const httpServer = makeHttpServer();
  const server = new Server({
    greet: false,
    gracefullyShutdown: false,
    presence: registry?.presence,
    driver: registry?.driver,
    publicAddress: serverSettings.publicAddress,
    transport: new WebSocketTransport({ server: httpServer }),
    express: (app) => {
      addListingRoute(app as unknown as HttpApp);
      if (serverSettings.testControl) addTestControlRoutes(app as unknown as HttpApp);
    },
  });
  server.define("game", GameRoom);

  let stopping = false;
  const stop = (): void => {
    if (stopping) return;
    stopping = true;
    setTimeout(() => process.exit(0), STOP_DEADLINE_MS).unref();
    server.gracefullyShutdown(false).finally(() => process.exit(0));
  };
  process.on("SIGTERM", stop);
  process.on("SIGINT", stop);

  try {
    await server.listen(serverSettings.port, serverSettings.host);
  } catch (error) {
    fail(`cannot listen on ${serverSettings.host}:${serverSettings.port}: ${(error as Error).message}`, 1);
  }
  const port = (httpServer.address() as AddressInfo).port;
  process.stderr.write(
    `game server on ${serverSettings.certFile ? "wss" : "ws"}://${serverSettings.host}:${port}` +
      ` (seed ${serverSettings.seed}, time scale ${serverSettings.timeScale}` +
      `${serverSettings.testControl ? ", test control on" : ""}` +
      `${serverSettings.redisUrl ? `, rooms shared through Redis, public address ${serverSettings.publicAddress ?? "none"}` : ""})\n`,
  );
  process.stdout.write(`LISTENING ${port}\n`);
}

void main();
