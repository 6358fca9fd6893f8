#pragma once

#include "look/palette.h"
#include "match/view_records.h"

#include <QColor>
#include <QFrame>
#include <QString>

#include <cstdint>

class QGraphicsOpacityEffect;

namespace map {

class PromptText;

// The banner above the map area: one line of text that may blink, a
// background that tells whether a phase is being announced, and a progress
// bar across the banner (start countdown, hazard and oath bars).
class DisasterBanner final : public QFrame {
    Q_OBJECT
public:
    static constexpr double BLINK_PERIOD_DIVISOR_MS = 250.0;

    explicit DisasterBanner(QWidget* parent = nullptr);

    // Sets the text and the blinking flag; without blinking the text is
    // fully opaque again at once.
    void set_message(const QString& text, bool blinking);
    // Idle is the idle look; every other phase the announcing look.
    void set_phase(match::BannerPhase phase);
    // The bar follows at the next frame.
    void set_cd_bar(bool visible, double ratio, const QColor& colour);

    // One frame at this monotonic time: the bar's place and the blinking.
    void step_frame(std::int64_t monotonic_ms);
    // Whether the text blinks, and so changes every frame.
    [[nodiscard]] bool animating() const { return isVisible() && _blinking; }

    // Draws the text in layer, a widget over the whole panel above the
    // hazard tint, in the place it has in the banner: the tint still covers
    // the banner and its bar, but not the words it announces.
    void lift_text_into(QWidget* layer);
    [[nodiscard]] PromptText& text_item() const { return *_label; }

    // The text's opacity while blinking at this monotonic time.
    [[nodiscard]] static double blink_opacity(std::int64_t monotonic_ms);
    [[nodiscard]] static QColor background_for(match::BannerPhase phase);
    [[nodiscard]] static QColor text_colour_for(match::BannerPhase phase);

    [[nodiscard]] QString text() const;
    [[nodiscard]] bool blinking() const { return _blinking; }
    [[nodiscard]] match::BannerPhase phase() const { return _phase; }
    [[nodiscard]] double text_opacity() const;
    [[nodiscard]] QColor text_colour() const;
    [[nodiscard]] QFrame* bar() const { return _bar; }
    [[nodiscard]] QFrame* inner() const { return _inner; }
    [[nodiscard]] double bar_ratio() const { return _bar_ratio; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _place_text();

    QFrame* _inner = nullptr;
    QFrame* _bar = nullptr;
    PromptText* _label = nullptr;
    QGraphicsOpacityEffect* _fade = nullptr;
    match::BannerPhase _phase = match::BannerPhase::Idle;
    bool _blinking = false;
    bool _styled = false;
    bool _bar_shown = false;
    double _bar_ratio = 0.0;
    QColor _bar_colour = look::overlays::BANNER_BAR_INITIAL;
};

} // namespace map
