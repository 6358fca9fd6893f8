#pragma once

#include "room/pending_result.h"
#include "room/room_client.h"
#include "room/room_listing.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace test_support {

// An in-memory room client for tests of the screens. Every operation records
// what it was asked and hands out a pending result that completes only when
// the test says so, later, like the real client's results. The caller owns
// the result, as with the real client; a result the caller deleted shows up
// here as a null pointer.
class FakeRoomClient final : public room::RoomClient {
    Q_OBJECT
public:
    enum class Operation {
        list_rooms,
        create_room,
        join_by_id,
        join_or_create,
        check_seat_kept,
        rejoin
    };

    struct Request {
        Operation operation = Operation::list_rooms;
        // The room type, or the room id of a join by id, a seat check or a
        // rejoin (whose options carry "reconnectionToken").
        QString target;
        QVariantMap options;
        const room::RecordType* root_type = nullptr;
        QPointer<room::PendingResult> result;
    };

    explicit FakeRoomClient(QString endpoint = QStringLiteral("wss://game.test:2567"));

    // room::RoomClient
    [[nodiscard]] QString endpoint() const override { return _endpoint; }
    [[nodiscard]] std::unique_ptr<room::PendingResult>
    list_rooms(const QString& room_type) override;
    [[nodiscard]] std::unique_ptr<room::PendingResult>
    create_room(const room::RecordType& root_type, const QString& room_type,
                const QVariantMap& options) override;
    [[nodiscard]] std::unique_ptr<room::PendingResult>
    join_by_id(const room::RecordType& root_type, const QString& room_id,
               const QVariantMap& options) override;
    [[nodiscard]] std::unique_ptr<room::PendingResult>
    join_or_create(const room::RecordType& root_type, const QString& room_type,
                   const QVariantMap& options) override;
    [[nodiscard]] std::unique_ptr<room::PendingResult>
    check_seat_kept(const QString& room_id, const QString& reconnection_token) override;
    [[nodiscard]] std::unique_ptr<room::PendingResult>
    rejoin(const room::RecordType& root_type, const QString& room_id,
           const QString& reconnection_token) override;

    [[nodiscard]] const QList<Request>& requests() const { return _requests; }
    [[nodiscard]] QList<Request> requests_of(Operation operation) const;
    [[nodiscard]] int count_of(Operation operation) const {
        return static_cast<int>(requests_of(operation).size());
    }
    // The newest request of that kind; the test fails an assertion when there
    // is none, so check count_of first.
    [[nodiscard]] Request last_of(Operation operation) const;

    // Completing a request. Each answers false when the result is gone (the
    // caller deleted it) or already completed, and then does nothing.
    bool succeed_listing(const Request& request, QList<room::RoomListing> listings);
    bool succeed_join(const Request& request, std::shared_ptr<room::Room> room);
    // A yes with no data, for a seat check.
    bool succeed(const Request& request);
    bool fail(const Request& request, const room::RoomError& error);

    // A listing entry in the form the real client builds.
    [[nodiscard]] static room::RoomListing listing(const QString& room_id, int clients,
                                                   int max_clients, QVariantMap metadata = {});

private:
    std::unique_ptr<room::PendingResult> record(Operation operation, const QString& target,
                                                const QVariantMap& options,
                                                const room::RecordType* root_type);

    QString _endpoint;
    QList<Request> _requests;
};

} // namespace test_support
