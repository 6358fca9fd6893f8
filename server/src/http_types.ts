// The few parts of the HTTP framework's request, response and app that the
// server's own routes use (the framework ships no type declarations here).
import type { IncomingMessage, ServerResponse } from "node:http";

export interface HttpRequest extends IncomingMessage {
  params: Record<string, string>;
  body?: unknown;
}

export interface HttpResponse extends ServerResponse {
  status(code: number): HttpResponse;
  json(body: unknown): void;
}

export type Handler = (req: HttpRequest, res: HttpResponse, next: () => void) => void | Promise<void>;

export interface HttpApp {
  get(path: string, ...handlers: Handler[]): void;
  post(path: string, ...handlers: Handler[]): void;
  use(path: string, ...handlers: Handler[]): void;
}
