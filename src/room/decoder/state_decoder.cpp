/*
 * Enforces the order in which one room's state may be decoded: a handshake yields the type table,
 * a full state starts the tree, and patches then change it. An accepted handshake replaces the
 * applier and clears `has_state`, which the next full state sets again. Frames that come too early
 * are refused with OutOfOrder and leave the state untouched.
 */
#include "room/decoder/state_decoder.h"

#include "room/decoder/state_applier.h"
#include "room/decoder/type_reflection.h"
#include "room/decoder/type_table.h"

#include <optional>

namespace room {

struct StateDecoder::Impl {
    // The applier refers to the types, so it goes first when they change.
    std::optional<TypeTable> types;
    // Declared after `types`, so it is also destroyed before the table it refers to.
    std::unique_ptr<StateApplier> applier;
    bool has_state = false;
};

StateDecoder::StateDecoder() : _impl(std::make_unique<Impl>()) {}

StateDecoder::~StateDecoder() = default;

std::expected<void, DecodeError> StateDecoder::load_reflection(std::span<const std::byte> handshake,
                                                               const RecordType& expected_root) {
    // The handshake is itself encoded as a state frame, so a temporary applier over the fixed
    // layout decodes it. It has to stay alive until types_from_reflection has read its root.
    StateApplier reflection(reflection_layout());
    if (auto decoded = reflection.apply(handshake, nullptr); !decoded) {
        DecodeError failure = decoded.error();
        // LimitExceeded keeps its code, so a caller can still tell it from a malformed
        // description.
        if (failure.code != ErrorCode::LimitExceeded) {
            failure.code = ErrorCode::TypeDescriptionInvalid;
        }
        failure.detail = QStringLiteral("unreadable type handshake: ") + failure.detail;
        return std::unexpected(std::move(failure));
    }
    auto types = types_from_reflection(*reflection.root(), expected_root);
    if (!types) {
        DecodeError failure = types.error();
        failure.detail =
            QStringLiteral("the server's state types do not fit this client: ") + failure.detail;
        return std::unexpected(std::move(failure));
    }
    // New types mean a new session: the old state goes with the old types.
    _impl->applier.reset();
    _impl->has_state = false;
    // Both error returns lie above, so a refused handshake leaves the previous session usable. The
    // table must reach its final place before the applier is built, because the applier keeps a
    // reference to it.
    _impl->types = std::move(*types);
    _impl->applier = std::make_unique<StateApplier>(*_impl->types);
    return {};
}

bool StateDecoder::has_types() const {
    return _impl->types.has_value();
}

std::expected<void, DecodeError>
StateDecoder::apply_full_state(std::span<const std::byte> body,
                               std::vector<RootFieldChange>* changes) {
    if (!_impl->applier) {
        return std::unexpected(make_error(ErrorCode::OutOfOrder,
                                          QStringLiteral("full state before the type handshake")));
    }
    // A full state always starts from an empty tree, so entries removed while
    // the client was away cannot linger.
    _impl->applier->reset();
    // Set before the outcome is known: after a failed full state, root() shows what could be
    // applied and patches are accepted.
    _impl->has_state = true;
    return _impl->applier->apply(body, changes);
}

std::expected<void, DecodeError> StateDecoder::apply_patch(std::span<const std::byte> body,
                                                           std::vector<RootFieldChange>* changes) {
    if (!_impl->applier || !_impl->has_state) {
        return std::unexpected(
            make_error(ErrorCode::OutOfOrder, QStringLiteral("patch before the full state")));
    }
    return _impl->applier->apply(body, changes);
}

void StateDecoder::collect_garbage() {
    if (_impl->applier) {
        _impl->applier->collect_garbage();
    }
}

const StateRecord* StateDecoder::root() const {
    // `has_state` is only set while an applier exists, so it also covers the null check.
    return _impl->has_state ? _impl->applier->root() : nullptr;
}

const RecordType* StateDecoder::root_type() const {
    return _impl->types ? _impl->types->root_type() : nullptr;
}

} // namespace room
