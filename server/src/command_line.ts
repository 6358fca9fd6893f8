// Parses the server's command line into its settings.
import { randomInt } from "node:crypto";
import { RECONNECT_WINDOW_SEC } from "./rules.js";
import type { ServerSettings } from "./settings.js";

export const USAGE =
  "usage: node dist/main.js [--host <address>] [--port <n>] [--cert <pem> --key <pem>]\n" +
  "                         [--seed <n>] [--time-scale <x>] [--reconnect-window <sec>]\n" +
  "                         [--redis <url> [--public-address <host:port>]] [--test-control]";

export type ParseResult = { ok: true; settings: ServerSettings } | { ok: false; error: string };

export function parseCommandLine(args: readonly string[]): ParseResult {
  const settings: ServerSettings = {
    host: "127.0.0.1",
    port: 2567,
    seed: randomInt(0, 2 ** 32 - 1),
    timeScale: 1,
    testControl: false,
    reconnectWindowSec: RECONNECT_WINDOW_SEC,
  };
  for (let i = 0; i < args.length; i++) {
    const flag = args[i];
    const value = (): string | undefined => args[++i];
    switch (flag) {
      case "--host": {
        const host = value();
        if (!host) return { ok: false, error: "--host needs an address" };
        settings.host = host;
        break;
      }
      case "--port": {
        const port = Number(value());
        if (!Number.isInteger(port) || port < 0 || port > 65535) {
          return { ok: false, error: "--port needs an integer from 0 to 65535" };
        }
        settings.port = port;
        break;
      }
      case "--cert":
        settings.certFile = value();
        if (!settings.certFile) return { ok: false, error: "--cert needs a PEM file" };
        break;
      case "--key":
        settings.keyFile = value();
        if (!settings.keyFile) return { ok: false, error: "--key needs a PEM file" };
        break;
      case "--seed": {
        const seed = Number(value());
        if (!Number.isInteger(seed) || seed < 0 || seed > 2 ** 32 - 1) {
          return { ok: false, error: "--seed needs an integer from 0 to 4294967295" };
        }
        settings.seed = seed;
        break;
      }
      case "--time-scale": {
        const scale = Number(value());
        if (!Number.isFinite(scale) || scale < 0.1 || scale > 100) {
          return { ok: false, error: "--time-scale needs a number from 0.1 to 100" };
        }
        settings.timeScale = scale;
        break;
      }
      case "--reconnect-window": {
        const sec = Number(value());
        if (!Number.isFinite(sec) || sec < 0 || sec > 600) {
          return { ok: false, error: "--reconnect-window needs a number of seconds from 0 to 600" };
        }
        settings.reconnectWindowSec = sec;
        break;
      }
      case "--redis": {
        const url = value();
        if (!url || !/^rediss?:\/\/[^\s/]+(\/\d+)?$/.test(url)) {
          return { ok: false, error: "--redis needs a URL redis://[:password@]host:port[/db]" };
        }
        settings.redisUrl = url;
        break;
      }
      case "--public-address": {
        const address = value();
        if (!address || !/^(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9.-]+)(:\d{1,5})?(\/[^\s?#]*)?$/.test(address)) {
          return { ok: false, error: "--public-address needs host[:port][/path], without a scheme" };
        }
        settings.publicAddress = address;
        break;
      }
      case "--test-control":
        settings.testControl = true;
        break;
      default:
        return { ok: false, error: `unknown option ${flag}` };
    }
  }
  if ((settings.certFile === undefined) !== (settings.keyFile === undefined)) {
    return { ok: false, error: "--cert and --key go together" };
  }
  if (settings.publicAddress !== undefined && settings.redisUrl === undefined) {
    return { ok: false, error: "--public-address only matters with --redis (rooms on several processes)" };
  }
  return { ok: true, settings };
}
