/*
 * Shows one line of text over a progress bar, in a quiet or an announcing look. The setters record
 * message, phase and bar state, and restyle only when the look changes; step_frame() then applies
 * the bar's geometry and the blinking opacity. The text is placed by hand, because it may be moved
 * into another widget while still having to match the inner box, and an event filter repeats that
 * placement when the geometry changes.
 */
#include "map/disaster_banner.h"

#include "look/fonts.h"
#include "look/palette.h"
#include "look/style_sheets.h"
#include "map/prompt_text.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace map {

namespace {

// Room between the text and the banner's ends.
constexpr int TEXT_MARGIN = 12;

// Whether the banner wears its announcing look in this phase.
bool announces(match::BannerPhase phase) {
    // Without a default case the compiler can point out a new phase that is not sorted here. A
    // value outside the named ones falls through to the quiet look.
    switch (phase) {
    case match::BannerPhase::Idle:
        return false;
    case match::BannerPhase::Warning:
    case match::BannerPhase::Disaster:
    case match::BannerPhase::OathCd:
        return true;
    }
    return false;
}

QString bar_sheet(const QColor& colour) {
    return look::style_sheet_resource(QStringLiteral(":/map/banner_bar.qss"),
                                      {{QStringLiteral("fill"), colour}});
}

} // namespace

DisasterBanner::DisasterBanner(QWidget* parent) : QFrame(parent) {
    // The border shows only with the announcing look.
    setStyleSheet(look::style_sheet_resource(
        QStringLiteral(":/map/disaster_banner.qss"),
        {{QStringLiteral("quiet_background"), background_for(match::BannerPhase::Idle)},
         {QStringLiteral("quiet_border"), look::overlays::BANNER_QUIET_BORDER},
         {QStringLiteral("announced_background"), background_for(match::BannerPhase::Warning)},
         {QStringLiteral("announced_border"), look::overlays::BANNER_ANNOUNCED_BORDER}}));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _inner = new QFrame(this);
    _inner->setObjectName(QStringLiteral("BannerInner"));
    layout->addWidget(_inner);

    // The bar lies under the text, placed by hand at every frame.
    _bar = new QFrame(_inner);
    _bar->setObjectName(QStringLiteral("ProgressBg"));
    _bar->hide();
    _bar->setStyleSheet(bar_sheet(_bar_colour));

    // The text is placed by hand over the inner box, wherever it is drawn.
    _label = new PromptText(_inner);
    _label->setObjectName(QStringLiteral("BannerLabel"));
    _label->set_text_font(look::ui_font(20, true));
    _inner->installEventFilter(this);
    // The effect fades the text alone, so the background and the bar keep their full strength
    // while it blinks.
    _fade = new QGraphicsOpacityEffect(_label);
    _fade->setOpacity(1.0);
    _label->setGraphicsEffect(_fade);

    // _phase already starts as Idle, so only the unset _styled flag lets this first call through
    // to apply the look.
    set_phase(match::BannerPhase::Idle);
    set_message(QStringLiteral("别杀机器人！"), false);
}

QColor DisasterBanner::background_for(match::BannerPhase phase) {
    return !announces(phase) ? look::overlays::BANNER_QUIET_BACKGROUND
                             : look::overlays::BANNER_ANNOUNCED_BACKGROUND;
}

QColor DisasterBanner::text_colour_for(match::BannerPhase phase) {
    return !announces(phase) ? look::overlays::BANNER_QUIET_TEXT
                             : look::overlays::BANNER_ANNOUNCED_TEXT;
}

// The opacity swings between 0.6 and 1.0, starting at 0.8 for time 0. The divisor is not the
// period: one full blink takes 2 * pi * 250, about 1571 ms.
double DisasterBanner::blink_opacity(std::int64_t monotonic_ms) {
    const double t = static_cast<double>(monotonic_ms) / BLINK_PERIOD_DIVISOR_MS;
    return 0.6 + 0.4 * (0.5 + 0.5 * std::sin(t));
}

void DisasterBanner::set_message(const QString& text, bool blinking) {
    _label->set_text(text);
    _blinking = blinking;
    // Frames touch the opacity only while blinking, so a text that stops in mid-fade would
    // otherwise stay dim.
    if (!blinking) {
        _fade->setOpacity(1.0);
    }
}

void DisasterBanner::set_phase(match::BannerPhase phase) {
    // The controller sets the phase at every refresh; restyling costs a
    // re-polish, so only a change restyles.
    if (_styled && phase == _phase) {
        return;
    }
    _styled = true;
    _phase = phase;
    // The sheet holds both looks; the property picks one at the re-polish.
    setProperty("announced", announces(phase));
    // Qt does not match property selectors again when a property changes; this pair makes it do
    // so.
    style()->unpolish(this);
    style()->polish(this);
    _label->set_fill(text_colour_for(phase));
}

void DisasterBanner::set_cd_bar(bool visible, double ratio, const QColor& colour) {
    _bar_shown = visible;
    _bar_ratio = std::clamp(ratio, 0.0, 1.0);
    if (colour != _bar_colour) {
        _bar_colour = colour;
        // Styled here, not per frame: a style sheet costs a re-polish.
        _bar->setStyleSheet(bar_sheet(_bar_colour));
    }
}

void DisasterBanner::step_frame(std::int64_t monotonic_ms) {
    // Before the first layout the inner box may have no width, and the banner's own width stands
    // in.
    const int full = _inner->width() > 0 ? _inner->width() : width();
    const bool show = _bar_shown && _bar_ratio > 0.0;
    _bar->setVisible(show);
    if (show && full > 0) {
        _bar->setGeometry(0, 0, static_cast<int>(std::lround(full * _bar_ratio)), _inner->height());
        // The bar is a sibling of the text while the text lives in the inner box, so it is kept at
        // the bottom of the stack.
        _bar->lower();
    }
    if (isVisible() && _blinking) {
        _fade->setOpacity(blink_opacity(monotonic_ms));
    }
}

QString DisasterBanner::text() const {
    return _label->text();
}

void DisasterBanner::lift_text_into(QWidget* layer) {
    _label->setParent(layer);
    // Changing the parent hides a widget, so the text has to be shown again, and raised above what
    // the layer already holds.
    _label->show();
    _label->raise();
    // In the inner box the text moved along with the banner. In another layer it does not, so the
    // banner now watches its own moves too.
    installEventFilter(this);
    _place_text();
}

bool DisasterBanner::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == _inner || watched == this) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        _place_text();
    }
    return QFrame::eventFilter(watched, event);
}

void DisasterBanner::_place_text() {
    QWidget* host = _label->parentWidget();
    const QRect area = _inner->rect().adjusted(TEXT_MARGIN, 0, -TEXT_MARGIN, 0);
    // Inside the inner box its own coordinates serve. Elsewhere the corner goes through the
    // window: a box at (100, 20) and a host at (0, 0) put the text at (112, 20), and a box 600
    // wide leaves it 576.
    const QPoint corner =
        host == _inner ? area.topLeft()
                       : _inner->mapTo(window(), area.topLeft()) - host->mapTo(window(), QPoint());
    _label->setGeometry(QRect(corner, area.size()));
}

double DisasterBanner::text_opacity() const {
    return _fade->opacity();
}

QColor DisasterBanner::text_colour() const {
    return _label->fill();
}

} // namespace map
