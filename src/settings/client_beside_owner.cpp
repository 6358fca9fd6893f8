/*
 * Turns a client that does not own the settings into a separate player by replacing both managers'
 * file writers and then the player id; for the owner it returns at once.
 */
#include "settings/client_beside_owner.h"

#include "platform/log_line.h"
#include "settings/instance_slot.h"
#include "settings/key_bind_manager.h"
#include "settings/settings_manager.h"

namespace settings {

void set_up_client_beside_owner(const InstanceSlot& slot, SettingsManager& settings,
                                KeyBindManager& key_binds, platform::RandomSource& random) {
    if (slot.owns_settings()) {
        return;
    }
    // Ignores the path and the bytes and only reports the error, so a save through it leaves the
    // disk untouched.
    const auto refuse = [](const QString&, const QByteArray&) {
        return ConfigError::owned_by_other_client;
    };
    settings.set_file_writer(refuse);
    key_binds.set_file_writer(refuse);
    // The slot's folder holds a settings file of its own with just the id.
    settings.use_own_player_id(slot.claimed() ? SettingsManager(slot.folder()).get_player_id()
                                              : SettingsManager::make_player_id(random));
    platform::log_line(
        QStringLiteral("[设置] 另一个窗口已在使用这些设置：这个窗口作为另一位玩家加入，"
                       "读取同样的昵称和按键，改动只在本次运行中有效"));
}

} // namespace settings
