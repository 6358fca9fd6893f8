// The presence and the matchmaking driver that several server processes share
// through one Redis, so that a room created on one process is listed, joined
// and reconnected to through any of them.
//
// Every call fails at once while Redis cannot be reached, instead of waiting
// in the client library's queue: a matchmaking request then answers 503 with
// a reason the player's client can show, and rooms that already run go on
// (their patches and messages never touch Redis). The connections keep
// reconnecting, so everything works again once Redis is back.
import { RedisDriver } from "@colyseus/redis-driver";
import { RedisPresence } from "@colyseus/redis-presence";
import { ServerError, type MatchMakerDriver, type Presence } from "@colyseus/core";
import { Redis, type RedisOptions } from "ioredis";

/** The status and code of a matchmaking request refused while Redis is away. */
export const REGISTRY_UNAVAILABLE_CODE = 503;
export const REGISTRY_UNAVAILABLE_TEXT =
  "matchmaking is unavailable: the shared room registry (Redis) cannot be reached";

const CONNECTION_OPTIONS: RedisOptions = {
  // Fail calls made while disconnected, and calls in flight when the
  // connection drops, rather than queueing them until Redis comes back.
  enableOfflineQueue: false,
  maxRetriesPerRequest: 0,
  connectTimeout: 2000,
  // Reconnect soon after Redis returns, but never busy-loop while it is away.
  retryStrategy: (attempt: number) => Math.min(100 * attempt, 1000),
};

// Exposes the presence's two connections (publish and subscribe), which the
// package keeps to itself, so that start-up can wait for both.
class SharedPresence extends RedisPresence {
  connections(): Redis[] {
    return [this.pub as Redis, this.sub as Redis];
  }
}

export interface SharedRegistry {
  presence: Presence;
  driver: MatchMakerDriver;
}

function ready(connection: Redis, deadlineMs: number): Promise<void> {
  if (connection.status === "ready") return Promise.resolve();
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      connection.off("ready", onReady);
      reject(new Error(`no connection within ${deadlineMs} ms`));
    }, deadlineMs);
    const onReady = (): void => {
      clearTimeout(timer);
      resolve();
    };
    connection.once("ready", onReady);
  });
}

// Turns the target's calls that fail while Redis is away into the
// matchmaker's 503. (Calls made while it is away fail at once, as the
// connections queue nothing.)
function failFast<T extends object>(target: T, reachable: () => boolean): T {
  return new Proxy(target, {
    get(object, key, receiver) {
      const value = Reflect.get(object, key, receiver);
      if (typeof value !== "function") return value;
      return (...args: unknown[]) => {
        const result = (value as (...a: unknown[]) => unknown).apply(object, args);
        if (!(result instanceof Promise)) return result;
        return result.catch((error: unknown) => {
          if (reachable()) throw error;
          throw new ServerError(REGISTRY_UNAVAILABLE_CODE, REGISTRY_UNAVAILABLE_TEXT);
        });
      };
    },
  });
}

/**
 * Connects to Redis at `url` (redis://[:password@]host:port[/db]) and waits
 * until every connection is up; rejects when that takes longer than
 * `deadlineMs`.
 */
export async function connectSharedRegistry(url: string, deadlineMs: number): Promise<SharedRegistry> {
  const presence = new SharedPresence(new Redis(url, CONNECTION_OPTIONS));
  const driverConnection = new Redis(url, CONNECTION_OPTIONS);
  // Errors are reported through the failing calls; without a listener the
  // client library would print every reconnection failure.
  driverConnection.on("error", () => undefined);
  const driver = new RedisDriver(driverConnection);
  const connections = [...presence.connections(), driverConnection];
  try {
    await Promise.all(connections.map((c) => ready(c, deadlineMs)));
  } catch (error) {
    connections.forEach((c) => c.disconnect());
    throw error;
  }
  const reachable = (): boolean => connections.every((c) => c.status === "ready");
  return {
    presence: failFast<Presence>(presence, reachable),
    driver: failFast<MatchMakerDriver>(driver, reachable),
  };
}
