/*
 * Keeps animations by name and starts and stops them so that _current names the one playing. The
 * name is cleared either by stop() or by the finished handler that add() connects, and the player
 * owns the animations as their QObject parent.
 */
#include "map/characters/animation_player.h"

#include <QAbstractAnimation>

namespace map::characters {

AnimationPlayer::AnimationPlayer(QObject* parent) : QObject(parent) {}

void AnimationPlayer::add(const QString& name, QAbstractAnimation* animation) {
    if (QAbstractAnimation* old = _animations.value(name); old != nullptr) {
        if (_current == name) {
            stop();
        }
        delete old;
    }
    animation->setParent(this);
    _animations.insert(name, animation);
    connect(animation, &QAbstractAnimation::finished, this, [this, name] {
        // A signal from an animation that is no longer current must not clear another one's name.
        if (_current == name) {
            _current.clear();
        }
    });
}

bool AnimationPlayer::has(const QString& name) const {
    return _animations.contains(name);
}

void AnimationPlayer::remove(const QString& name) {
    if (_current == name) {
        stop();
    }
    delete _animations.take(name);
}

void AnimationPlayer::play(const QString& name) {
    stop();
    QAbstractAnimation* animation = _animations.value(name);
    if (animation == nullptr) {
        return;
    }
    // Set before start(), so that an animation ending within that call still gets its name
    // cleared.
    _current = name;
    animation->start();
}

void AnimationPlayer::stop() {
    if (_current.isEmpty()) {
        return;
    }
    QAbstractAnimation* animation = _animations.value(_current);
    _current.clear();
    if (animation != nullptr) {
        animation->stop();
    }
}

QString AnimationPlayer::current() const {
    return _current;
}

} // namespace map::characters
