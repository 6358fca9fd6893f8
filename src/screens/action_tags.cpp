/*
 * Fills key names into a text with one replacement pass per action.
 */
#include "screens/action_tags.h"

namespace screens {

QString replace_action_tags(QString text, const std::function<QString(const QString&)>& key_name) {
    for (const char* action : ACTION_NAMES) {
        const QString name = QString::fromLatin1(action);
        const QString tag = QStringLiteral("[%1]").arg(name);
        // Asks for a key name only when its tag occurs.
        if (text.contains(tag)) {
            text.replace(tag, QStringLiteral("[%1]").arg(key_name(name)));
        }
    }
    return text;
}

} // namespace screens
