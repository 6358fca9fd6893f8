/*
 * Answers no request by itself: each operation goes through record, which creates a pending
 * result, logs the request with a guarded pointer to that result, and hands ownership to the
 * caller. A test then fetches the request with last_of or requests_of and finishes it with one of
 * the succeed methods or fail. Requests are handed out as copies, but a copy points at the same
 * pending result, so completing the copy completes what the caller holds.
 */
#include "fake_room_client.h"

#include <utility>

namespace test_support {

namespace {

// The null test must come first: deleting the result clears the QPointer, and is_done would then
// be called on nothing.
bool can_complete(const FakeRoomClient::Request& request) {
    return !request.result.isNull() && !request.result->is_done();
}

} // namespace

FakeRoomClient::FakeRoomClient(QString endpoint) : _endpoint(std::move(endpoint)) {}

std::unique_ptr<room::PendingResult> FakeRoomClient::list_rooms(const QString& room_type) {
    return record(Operation::list_rooms, room_type, {}, nullptr);
}

std::unique_ptr<room::PendingResult> FakeRoomClient::create_room(const room::RecordType& root_type,
                                                                 const QString& room_type,
                                                                 const QVariantMap& options) {
    return record(Operation::create_room, room_type, options, &root_type);
}

std::unique_ptr<room::PendingResult> FakeRoomClient::join_by_id(const room::RecordType& root_type,
                                                                const QString& room_id,
                                                                const QVariantMap& options) {
    return record(Operation::join_by_id, room_id, options, &root_type);
}

std::unique_ptr<room::PendingResult>
FakeRoomClient::join_or_create(const room::RecordType& root_type, const QString& room_type,
                               const QVariantMap& options) {
    return record(Operation::join_or_create, room_type, options, &root_type);
}

std::unique_ptr<room::PendingResult>
FakeRoomClient::check_seat_kept(const QString& room_id, const QString& reconnection_token) {
    // A Request has no field for the token, so it travels in the options map under this key. No
    // record type is involved, hence the null root_type.
    return record(Operation::check_seat_kept, room_id,
                  {{QStringLiteral("reconnectionToken"), reconnection_token}}, nullptr);
}

std::unique_ptr<room::PendingResult> FakeRoomClient::rejoin(const room::RecordType& root_type,
                                                            const QString& room_id,
                                                            const QString& reconnection_token) {
    return record(Operation::rejoin, room_id,
                  {{QStringLiteral("reconnectionToken"), reconnection_token}}, &root_type);
}

// Matches keep the order in which the calls were made, which is what lets last_of take the final
// element as the newest.
QList<FakeRoomClient::Request> FakeRoomClient::requests_of(Operation operation) const {
    QList<Request> matching;
    for (const Request& request : _requests) {
        if (request.operation == operation) {
            matching.append(request);
        }
    }
    return matching;
}

FakeRoomClient::Request FakeRoomClient::last_of(Operation operation) const {
    const QList<Request> matching = requests_of(operation);
    Q_ASSERT(!matching.isEmpty());
    // Where Q_ASSERT is compiled out, an empty match gives a default Request. Its result is null,
    // so each completion method answers false for it.
    return matching.isEmpty() ? Request{} : matching.last();
}

// Only the state of the result is checked, not request.operation, so the test must choose the
// completion that suits the request.
bool FakeRoomClient::succeed_listing(const Request& request, QList<room::RoomListing> listings) {
    if (!can_complete(request)) {
        return false;
    }
    request.result->succeed_with_listings(std::move(listings));
    return true;
}

bool FakeRoomClient::succeed_join(const Request& request, std::shared_ptr<room::Room> room) {
    if (!can_complete(request)) {
        return false;
    }
    request.result->succeed_with_room(std::move(room));
    return true;
}

bool FakeRoomClient::succeed(const Request& request) {
    if (!can_complete(request)) {
        return false;
    }
    request.result->succeed();
    return true;
}

bool FakeRoomClient::fail(const Request& request, const room::RoomError& error) {
    if (!can_complete(request)) {
        return false;
    }
    request.result->fail(error);
    return true;
}

room::RoomListing FakeRoomClient::listing(const QString& room_id, int clients, int max_clients,
                                          QVariantMap metadata) {
    room::RoomListing entry;
    entry.room_id = room_id;
    entry.client_count = clients;
    entry.max_client_count = max_clients;
    entry.metadata = std::move(metadata);
    return entry;
}

std::unique_ptr<room::PendingResult> FakeRoomClient::record(Operation operation,
                                                            const QString& target,
                                                            const QVariantMap& options,
                                                            const room::RecordType* root_type) {
    auto result = std::make_unique<room::PendingResult>();
    // The log keeps plain addresses: root_type must outlive any use of the request, and the
    // QPointer does not keep the result alive. A caller that drops the returned pointer therefore
    // leaves a request that can no longer be completed.
    _requests.append(Request{operation, target, options, root_type, result.get()});
    return result;
}

} // namespace test_support
