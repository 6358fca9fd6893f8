/*
 * Runs one connection attempt per enter(): it empties the holder, makes a client and waits for a
 * room listing. The client stays in the screen while the request is pending and moves to the
 * holder only on success. Each failure ends in _show_failure, which offers the way back.
 */
#include "screens/connecting_screen.h"

#include "room/room_holder.h"
#include "ui_connecting.h"

namespace screens {

ConnectingScreen::ConnectingScreen(room::RoomHolder& holder, QString server_url,
                                   RoomClientFactory make_client, QWidget* parent)
    : Screen(parent), _ui(std::make_unique<Ui::Connecting>()), _holder(holder),
      _server_url(std::move(server_url)), _make_client(std::move(make_client)) {
    _ui->setupUi(this);
    // Hidden until an attempt fails.
    _ui->BackBtn->hide();
    connect(_ui->BackBtn, &QPushButton::clicked, this, &ConnectingScreen::back_pressed);
    set_default_button(_ui->BackBtn);
    set_back_button(_ui->BackBtn);
}

ConnectingScreen::~ConnectingScreen() = default;

void ConnectingScreen::enter() {
    _ui->StatusLabel->setText(QStringLiteral("正在连接到%1").arg(_server_url));
    // Every entry starts afresh: whatever an earlier visit left is dropped.
    _holder.clear_room();
    _holder.client.reset();
    // An empty factory cannot be called, so it is reported as a failure.
    if (!_make_client) {
        _show_failure(QStringLiteral("连接失败: 此版本未包含房间客户端组件"));
        return;
    }
    auto client = _make_client(_server_url);
    if (!client) {
        _show_failure(QStringLiteral("连接失败: %1").arg(client.error()));
        return;
    }
    // Kept as a member so that the client outlives this function while the listing is pending.
    _client = std::move(*client);
    await_result(_client->list_rooms(QString::fromLatin1(ROOM_NAME)),
                 [this](const room::PendingResult& result) {
                     if (result.state() == room::PendingResult::State::Failed) {
                         _show_failure(QStringLiteral("连接失败: %1").arg(result.error_text()));
                         _client.reset();
                         return;
                     }
                     // Handed over before the signal, so that slots of connected() find the client
                     // in the holder.
                     _holder.client = std::move(_client);
                     emit connected();
                 });
}

void ConnectingScreen::_show_failure(const QString& message) {
    _ui->StatusLabel->setText(message);
    _ui->BackBtn->setText(QStringLiteral("返回菜单"));
    // Shown before taking focus, since a hidden button cannot hold it.
    _ui->BackBtn->show();
    _ui->BackBtn->setFocus();
}

} // namespace screens
