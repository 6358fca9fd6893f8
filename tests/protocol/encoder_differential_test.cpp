/*
 * Checks the C++ state decoder against frames and expected results that a Node script writes to a
 * JSON file. Each seed is one session: its handshake loads a fresh StateDecoder, and its full
 * states and patches are then applied in recorded order, because a patch builds on the state the
 * earlier frames left. After every frame the root change keys and the JSON text of the whole state
 * must equal the recorded ones. The first mismatch stops the test and prints the seed, the step
 * and the frame's bytes.
 */
#include "room/decoder/state_decoder.h"
#include "room/schemas/game_schemas.h"
#include "room/state/state_json.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace room {
namespace {

// Both counts go to the generator as arguments, and the checks on the number of seeds and frames
// are computed from them, so changing them here is enough.
constexpr int SEEDS = 12;
constexpr int STEPS = 500;
constexpr int SCRIPT_TIMEOUT_MS = 120000;

// Characters that are not hex digits are skipped by fromHex, and a missing value reads as an empty
// string and gives no bytes. "0e80" becomes the two bytes 0x0e and 0x80. The bytes are copied, so
// the result outlives the Qt buffer.
std::vector<std::byte> bytes_of(const QJsonValue& hex) {
    const QByteArray raw = QByteArray::fromHex(hex.toString().toLatin1());
    const auto* data = reinterpret_cast<const std::byte*>(raw.constData());
    return {data, data + raw.size()};
}

// KINDS is indexed by the numeric value of change.kind, so its order must follow the enumerators
// and its words those in the case file. Kind 1 on a field named entities gives "entities:add".
std::string key_of(const RecordType& root, const RootFieldChange& change) {
    static constexpr const char* KINDS[] = {"replace", "add", "remove", "change"};
    return root.field(change.field_index).name + ":" + KINDS[static_cast<int>(change.kind)];
}

std::string text_of(const QJsonArray& list) {
    std::string text;
    for (const QJsonValue& item : list) {
        text += (text.empty() ? "" : " ") + item.toString().toStdString();
    }
    return text;
}

// Runs the generator with @colyseus/schema from the development server's
// packages and reads what it wrote.
QJsonObject generate_cases() {
    const QString out = QStringLiteral(CLIENT_BINARY_DIR "/tests/protocol/encoder_cases.json");
    // With the old file gone, a generator run that writes nothing fails at the open below and
    // cannot pass on stale cases.
    QFile::remove(out);
    QProcess node;
    node.setProcessChannelMode(QProcess::MergedChannels);
    node.start(QStringLiteral(CLIENT_NODE_EXECUTABLE),
               {QStringLiteral(CLIENT_SOURCE_DIR "/tests/protocol/generate_encoder_cases.mjs"), out,
                QString::number(SEEDS), QString::number(STEPS)});
    const bool finished = node.waitForFinished(SCRIPT_TIMEOUT_MS);
    const QByteArray output = node.readAll();
    // waitForFinished also returns false when node never started, so the exit status is looked at
    // only for a process that has ended.
    if (!finished || node.exitStatus() != QProcess::NormalExit || node.exitCode() != 0) {
        ADD_FAILURE() << "the case generator failed (are the server's packages installed? "
                         "tools/ensure_server.sh):\n"
                      << output.toStdString();
        // Matters after a timeout, when the script still runs; on an ended process both calls do
        // nothing.
        node.kill();
        node.waitForFinished(5000);
        return {};
    }
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no case file at " << out.toStdString();
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        ADD_FAILURE() << "unreadable case file: " << error.errorString().toStdString();
        return {};
    }
    return document.object();
}

// Every full state and patch the real encoder wrote decodes to the state the
// package's own decoder gives, with the same root notification keys.
TEST(EncoderDifferential, DecodesEveryFrameLikeTheServersOwnDecoder) {
    const QJsonObject cases = generate_cases();
    const QJsonArray seeds = cases.value(QStringLiteral("seeds")).toArray();
    // A failed generation returns an empty object, so the array has size 0 and the test stops
    // here.
    ASSERT_EQ(seeds.size(), SEEDS);
    std::size_t frames_checked = 0;
    std::size_t keys_checked = 0;
    for (const QJsonValue& seed_value : seeds) {
        const QJsonObject seed = seed_value.toObject();
        const int seed_number = seed.value(QStringLiteral("seed")).toInt();
        StateDecoder decoder;
        const auto loaded = decoder.load_reflection(
            bytes_of(seed.value(QStringLiteral("handshake"))), schemas::game_state_type());
        ASSERT_TRUE(loaded) << "seed " << seed_number << ": "
                            << room::log_text(loaded.error()).toStdString();
        std::vector<RootFieldChange> changes;
        for (const QJsonValue& frame_value : seed.value(QStringLiteral("frames")).toArray()) {
            const QJsonObject frame = frame_value.toObject();
            const bool full = frame.value(QStringLiteral("kind")).toString() == "full";
            const std::string where =
                "seed " + std::to_string(seed_number) + " step " +
                std::to_string(frame.value(QStringLiteral("step")).toInt()) +
                (full ? " (full state)"
                      : " (patch after " + text_of(frame.value(QStringLiteral("ops")).toArray()) +
                            ")") +
                "\nbytes " + frame.value(QStringLiteral("hex")).toString().toStdString();
            changes.clear();
            const auto bytes = bytes_of(frame.value(QStringLiteral("hex")));
            const auto applied = full ? decoder.apply_full_state(bytes, &changes)
                                      : decoder.apply_patch(bytes, &changes);
            ASSERT_TRUE(applied) << where << "\n" << room::log_text(applied.error()).toStdString();
            std::vector<std::string> keys;
            for (const RootFieldChange& change : changes) {
                keys.push_back(key_of(*decoder.root_type(), change));
            }
            std::vector<std::string> expected_keys;
            for (const QJsonValue& key : frame.value(QStringLiteral("keys")).toArray()) {
                expected_keys.push_back(key.toString().toStdString());
            }
            // Order and repeats count too: the same keys in another sequence are a mismatch.
            ASSERT_EQ(keys, expected_keys) << where;
            // Collecting before the comparison makes it also show that no record still in use was
            // dropped.
            decoder.collect_garbage();
            ASSERT_EQ(state_to_json(*decoder.root()),
                      frame.value(QStringLiteral("state")).toString().toStdString())
                << where;
            ++frames_checked;
            keys_checked += keys.size();
        }
    }
    // The sequences are long and varied, not a handful of frames.
    EXPECT_GT(frames_checked, std::size_t(SEEDS * STEPS / 2));
    // With 12 seeds and 500 steps the check above asks for more than 3000 frames; this one asks
    // for more than one key per frame on average, so empty key lists cannot carry the test.
    EXPECT_GT(keys_checked, frames_checked);
}

} // namespace
} // namespace room
