// Generated automatically by tools/generate_sound_preloads: do not edit by hand.
// After adding or removing sound effects, run the generator once from the development environment.
#include "sound/sound_effects_preloads.h"

namespace sound {

const SoundEffectsTable& SoundEffectsPreloads::get_streams() {
    static const SoundEffectsTable streams{
        {QStringLiteral("bomb-found"),
         {
             QStringLiteral("assets/audio/bomb-found/bomb-found-1.mp3"),
         }},
        {QStringLiteral("defused"),
         {
             QStringLiteral("assets/audio/defused/defused-1.mp3"),
             QStringLiteral("assets/audio/defused/defused-2.mp3"),
             QStringLiteral("assets/audio/defused/defused-3.mp3"),
         }},
        {QStringLiteral("disaster-death"),
         {
             QStringLiteral("assets/audio/disaster-death/disaster-death-1.mp3"),
             QStringLiteral("assets/audio/disaster-death/disaster-death-2.mp3"),
         }},
        {QStringLiteral("disaster-warning"),
         {
             QStringLiteral("assets/audio/disaster-warning/disaster-warning-1.mp3"),
         }},
        {QStringLiteral("explosion"),
         {
             QStringLiteral("assets/audio/explosion/explosion-1.mp3"),
             QStringLiteral("assets/audio/explosion/explosion-2.mp3"),
         }},
        {QStringLiteral("oath"),
         {
             QStringLiteral("assets/audio/oath/oath-1.mp3"),
             QStringLiteral("assets/audio/oath/oath-2.mp3"),
             QStringLiteral("assets/audio/oath/oath-3.mp3"),
             QStringLiteral("assets/audio/oath/oath-4.mp3"),
             QStringLiteral("assets/audio/oath/oath-5.mp3"),
             QStringLiteral("assets/audio/oath/oath-6.mp3"),
             QStringLiteral("assets/audio/oath/oath-7.mp3"),
             QStringLiteral("assets/audio/oath/oath-8.mp3"),
         }},
        {QStringLiteral("punished"),
         {
             QStringLiteral("assets/audio/punished/punished-1.mp3"),
             QStringLiteral("assets/audio/punished/punished-2.mp3"),
             QStringLiteral("assets/audio/punished/punished-3.mp3"),
             QStringLiteral("assets/audio/punished/punished-4.mp3"),
             QStringLiteral("assets/audio/punished/punished-5.mp3"),
         }},
        {QStringLiteral("set-bomb"),
         {
             QStringLiteral("assets/audio/set-bomb/set-bomb-1.mp3"),
         }},
        {QStringLiteral("suspicion"),
         {
             QStringLiteral("assets/audio/suspicion/suspicion-1.mp3"),
             QStringLiteral("assets/audio/suspicion/suspicion-2.mp3"),
             QStringLiteral("assets/audio/suspicion/suspicion-3.mp3"),
             QStringLiteral("assets/audio/suspicion/suspicion-4.mp3"),
             QStringLiteral("assets/audio/suspicion/suspicion-5.mp3"),
             QStringLiteral("assets/audio/suspicion/suspicion-6.mp3"),
         }},
    };
    return streams;
}

} // namespace sound
