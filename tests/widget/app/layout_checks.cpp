/*
 * Helpers for layout tests that inspect a live widget tree: they list texts the font cannot draw,
 * list labels and buttons that are cut off, and take a picture of a window with its dialogs. The
 * two list functions return one description per finding, so an empty list means nothing was found.
 */
#include "layout_checks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTextLayout>

namespace app_test {

namespace {

// Shapes the text as Qt would draw it, with fallback fonts included, and looks for glyph index 0,
// which fonts reserve for a missing character.
bool has_missing_glyph(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    // Lines have to be created until none is left, since glyph runs exist only for text that was
    // laid out in lines.
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        if (run.glyphIndexes().contains(0)) {
            return true;
        }
    }
    return false;
}

QString describe(const QWidget& widget, const QString& text) {
    return QStringLiteral("%1 \"%2\"").arg(widget.objectName(), text);
}

// isVisible() is also false when a parent is hidden, so pages not on view are skipped.
bool shown(const QWidget& widget) {
    return widget.isVisible() && widget.width() > 0 && widget.height() > 0;
}

} // namespace

QStringList texts_with_missing_glyphs(const QWidget& root) {
    QStringList found;
    const auto check = [&found](const QWidget& widget, const QString& text) {
        QString drawn = text;
        // Mnemonic marks and line breaks are not drawn as characters of their own, so they must
        // not count as missing. The message keeps the full text.
        drawn.remove(QLatin1Char('&'));
        drawn.remove(QLatin1Char('\n'));
        if (!drawn.isEmpty() && has_missing_glyph(drawn, widget.font())) {
            found.append(describe(widget, text));
        }
    };
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (shown(*label)) {
            check(*label, label->text());
        }
    }
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (shown(*button)) {
            check(*button, button->text());
        }
    }
    for (const QLineEdit* edit : root.findChildren<QLineEdit*>()) {
        if (shown(*edit)) {
            check(*edit, edit->text());
            check(*edit, edit->placeholderText());
        }
    }
    return found;
}

QStringList cut_off_widgets(const QWidget& root) {
    QStringList found;
    // The root may be a part of a window, but the limits checked are those of the whole window.
    const QWidget* window = root.window();
    const QRect window_rect = window->rect();
    const auto check = [&](const QWidget& widget, const QString& text) {
        if (!shown(widget) || text.isEmpty() ||
            widget.sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) {
            return;
        }
        // Inside a scroll area only the part in view is checked against the
        // window; what lies below is reached by scrolling.
        const QRect visible = widget.visibleRegion().boundingRect();
        // Scrolled fully out of view or covered by its parents' edges: there is no visible part to
        // check.
        if (visible.isEmpty()) {
            return;
        }
        const QRect in_window(widget.mapTo(window, visible.topLeft()), visible.size());
        if (!window_rect.contains(in_window)) {
            found.append(describe(widget, text) + QStringLiteral(" outside the window"));
            return;
        }
        const QSize needed = widget.minimumSizeHint();
        const auto* label = qobject_cast<const QLabel*>(&widget);
        // A wrapping label can trade width for height, so it is judged by the height its text
        // needs at the present width.
        if (label != nullptr && label->wordWrap()) {
            if (widget.height() + 1 < label->heightForWidth(widget.width())) {
                found.append(describe(widget, text) + QStringLiteral(" too low"));
            }
            return;
        }
        // One pixel of rounding is tolerated: with 100 needed, 99 passes and 98 is reported.
        if (widget.width() + 1 < needed.width()) {
            found.append(describe(widget, text) + QStringLiteral(" too narrow"));
        }
    };
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        check(*label, label->text());
    }
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        check(*button, button->text());
    }
    return found;
}

// Dialogs are windows of their own and are missing from the window's grab, so each is painted in
// afterwards.
QImage picture_of(QWidget& window) {
    QImage picture = window.grab().toImage();
    QPainter painter(&picture);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(top);
        // Only visible dialogs whose parent belongs to this window are added.
        if (dialog == nullptr || !dialog->isVisible() || dialog->parentWidget() == nullptr ||
            dialog->parentWidget()->window() != &window) {
            continue;
        }
        // Both positions are in screen coordinates: a window at (100, 100) and a dialog at (150,
        // 180) give (50, 80). The fill then starts at (48, 78) and is 4 pixels larger each way,
        // which leaves a border of 2 around the dialog drawn over it.
        const QPoint at = dialog->geometry().topLeft() - window.geometry().topLeft();
        // A thin frame stands for the window system's border.
        painter.fillRect(QRect(at - QPoint(2, 2), dialog->size() + QSize(4, 4)),
                         QColor(90, 90, 120));
        painter.drawImage(at, dialog->grab().toImage());
    }
    return picture;
}

} // namespace app_test
