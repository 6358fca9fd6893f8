// Room listing over HTTP: GET /matchmake/:roomName answers the rooms of that
// type that can be joined (unlocked, public, listed), as a JSON list. With
// rooms on several processes it lists them all, each with the processId (and
// publicAddress) of the process that holds it.
import { matchMaker } from "@colyseus/core";
import type { HttpApp } from "./http_types.js";

export function addListingRoute(app: HttpApp): void {
  app.get("/matchmake/:roomName", async (req, res) => {
    try {
      const rooms = await matchMaker.query({
        name: req.params.roomName,
        locked: false,
        private: false,
        unlisted: false,
      });
      res.json(rooms);
    } catch (error) {
      // The shared room registry is away (or failed): the same answer the
      // matchmaking routes give, {code, error} with the code as the status.
      const code = (error as { code?: unknown }).code;
      const status = typeof code === "number" && code >= 400 && code < 600 ? code : 500;
      res.status(status).json({ code: status, error: (error as Error).message });
    }
  });
}
