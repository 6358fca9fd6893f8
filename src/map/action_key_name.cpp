/*
 * Looks an action up in a fixed table of default keys and returns that key's name as text.
 */
#include "map/action_key_name.h"

#include <QHash>
#include <QKeySequence>

namespace map {

// The table is built on the first call and kept for later ones; action names must match exactly,
// including case.
QString default_action_key_name(const QString& action) {
    // The first default key of each action of the input action map.
    static const QHash<QString, int> first_keys{
        {QStringLiteral("move_up"), Qt::Key_W},
        {QStringLiteral("move_down"), Qt::Key_S},
        {QStringLiteral("move_left"), Qt::Key_A},
        {QStringLiteral("move_right"), Qt::Key_D},
        {QStringLiteral("oath"), Qt::Key_J},
        {QStringLiteral("suspicion"), Qt::Key_K},
        {QStringLiteral("place_bomb"), Qt::Key_U},
        {QStringLiteral("defuse"), Qt::Key_I},
        {QStringLiteral("cycle_target_prev"), Qt::Key_O},
        {QStringLiteral("cycle_target_next"), Qt::Key_L},
    };
    const auto found = first_keys.constFind(action);
    if (found == first_keys.constEnd()) {
        return QStringLiteral("?");
    }
    // NativeText spells the key as the platform shows it to users; a plain letter such as
    // Qt::Key_I gives "I".
    return QKeySequence(*found).toString(QKeySequence::NativeText);
}

} // namespace map
