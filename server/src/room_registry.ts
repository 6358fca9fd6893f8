// The live rooms of this process by room id, for the test control channel.
import type { GameRoom } from "./game_room.js";

const liveRooms = new Map<string, GameRoom>();

export const roomRegistry = {
  add(room: GameRoom): void {
    liveRooms.set(room.roomId, room);
  },
  remove(room: GameRoom): void {
    if (liveRooms.get(room.roomId) === room) liveRooms.delete(room.roomId);
  },
  get(roomId: string): GameRoom | undefined {
    return liveRooms.get(roomId);
  },
  ids(): string[] {
    return [...liveRooms.keys()];
  },
};
