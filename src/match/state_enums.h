#pragma once

namespace match {

// The words of the room state that name a phase or a kind, as the client
// keeps them once read. state_reading.h turns the wire's words into these at
// the point of reading; nothing past it compares a phase or kind as text.

// The room's phase. A word other than these three is ignored and the
// previous phase stays, so it has no value of its own.
enum class RoomPhase {
    Lobby,
    Playing,
    Finished,
};

// The oath phase. An absent, empty or unknown word reads as Idle, which
// shows neither a bar nor a banner.
enum class OathPhase {
    Idle,
    Responding,
    Cd,
};

// The hazard phase; absent or empty reads as Calm. Other is any word the
// client does not know: like every phase but Calm it tints the map and shows
// its shelters, but no banner, bar or cue announces it.
enum class HazardPhase {
    Calm,
    Warning,
    Disaster,
    Other,
};

// The kind of a figure's head text; absent, empty or not a text reads as
// None. Other is any word the client does not know: it sounds no cue and
// shows the head panel's plain look, as None does, but is a kind of its own
// when the map tells one head text from the next.
enum class HeadTextKind {
    None,
    Oath,
    Suspicion,
    Defuse,
    Other,
};

} // namespace match
