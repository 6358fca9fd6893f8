// Process-wide settings of the server, taken from the command line at start.
import { RECONNECT_WINDOW_SEC } from "./rules.js";

export interface ServerSettings {
  host: string;
  port: number;
  certFile?: string;
  keyFile?: string;
  /** Seed of every random choice; rooms derive their own generators from it. */
  seed: number;
  /** Game time runs this many times faster than real time. */
  timeScale: number;
  /** The test-only control channel and the catch-all message recorder. */
  testControl: boolean;
  /** Seconds a dropped player's seat is kept for a reconnection; 0 keeps none. */
  reconnectWindowSec: number;
  /**
   * Redis shared with the other processes that serve the same rooms
   * (redis://[:password@]host:port[/db]); none for a server on its own.
   */
  redisUrl?: string;
  /**
   * host[:port][/path] under which clients reach this process; seat
   * reservations for its rooms name it, so that a client matched through
   * another process opens the room's socket here.
   */
  publicAddress?: string;
}

export const serverSettings: ServerSettings = {
  host: "127.0.0.1",
  port: 2567,
  seed: 1,
  timeScale: 1,
  testControl: false,
  reconnectWindowSec: RECONNECT_WINDOW_SEC,
};
