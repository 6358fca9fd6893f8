#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace settings {

// Which of the clients that one user runs on one machine this process is.
// Every running client holds the lock of one slot of the data folder for as
// long as it runs; the first free slot is taken at start. Slot 0 is the owner
// of the settings: its folder is the data folder itself, with settings.cfg,
// keybinds.cfg and the rejoin ticket, as a single client has always had
// them. Any further client at the same time (a second window for a match
// against oneself) takes slot 1, 2, … whose own folder under
// "instances/<n>" keeps that client's player id and rejoin ticket, so that
// two clients never pose as the same player nor take each other's seat.
//
// A lock left by a process that died (a crash, kill -9) is free again, so a
// restarted client comes back to the slot, and the ticket, it had.
class InstanceSlot {
public:
    static constexpr int MAX_SLOTS = 8;
    static constexpr const char* LOCK_FILE_NAME = "instance.lock";
    static constexpr const char* INSTANCES_FOLDER = "instances";

    // Takes the first free slot of data_dir. With none free (or a folder
    // that cannot hold a lock) the slot is unclaimed: the client then keeps
    // nothing of its own on disk.
    [[nodiscard]] static InstanceSlot claim(const QString& data_dir);

    InstanceSlot(InstanceSlot&&) noexcept;
    InstanceSlot& operator=(InstanceSlot&&) noexcept;
    ~InstanceSlot();

    [[nodiscard]] bool claimed() const { return _lock != nullptr; }
    // 0 for the owner of the settings, 1 and up for the clients beside it;
    // -1 when unclaimed.
    [[nodiscard]] int number() const { return _number; }
    [[nodiscard]] bool owns_settings() const { return _number == 0; }
    // The folder of this client's own files (player id, rejoin ticket);
    // empty when unclaimed.
    [[nodiscard]] QString folder() const { return _folder; }

private:
    InstanceSlot(int number, QString folder, std::unique_ptr<QLockFile> lock);

    int _number = -1;
    QString _folder;
    std::unique_ptr<QLockFile> _lock;
};

} // namespace settings
