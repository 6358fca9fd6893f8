// Room listing over HTTP: GET /matchmake/:roomName answers the rooms of that
// type that can be joined (unlocked, public, listed), as a JSON list.
import { matchMaker } from "@colyseus/core";
import type { HttpApp } from "./http_types.js";

export function addListingRoute(app: HttpApp): void {
  app.get("/matchmake/:roomName", async (req, res) => {
    const rooms = await matchMaker.query({
      name: req.params.roomName,
      locked: false,
      private: false,
      unlisted: false,
    });
    res.json(rooms);
  });
}
