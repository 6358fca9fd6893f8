#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace sound {

// Category name -> that category's sound paths, both in character-code order.
using SoundEffectsTable = QMap<QString, QStringList>;

} // namespace sound
