#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QAbstractAnimation;

namespace map::characters {

// Named animations of one figure, of which at most one plays at a time, on
// Qt's animation clock (the frame loop drives it). A looping animation plays
// until it is stopped or another one starts; one that ends by itself leaves
// nothing playing.
class AnimationPlayer final : public QObject {
    Q_OBJECT
public:
    explicit AnimationPlayer(QObject* parent = nullptr);

    // Takes the animation over; a second one of the same name replaces the first.
    void add(const QString& name, QAbstractAnimation* animation);
    [[nodiscard]] bool has(const QString& name) const;
    // Drops the named animation (stopping it first when it plays).
    void remove(const QString& name);

    // Stops what plays and starts the named animation from its beginning;
    // an unknown name only stops.
    void play(const QString& name);
    // Stops what plays and keeps the pose it reached.
    void stop();

    // The name of the animation that plays, or "" when none does.
    [[nodiscard]] QString current() const;
    [[nodiscard]] bool is_playing() const { return !current().isEmpty(); }

private:
    QHash<QString, QAbstractAnimation*> _animations;
    QString _current;
};

} // namespace map::characters
