#pragma once

#include <QLabel>

namespace panel {

// A one-line plain-text label that never widens its column: text longer than
// the label's width ends in an ellipsis instead of pushing the panel wider.
// It is used for names that come from other players and the server, whose
// length the client does not control.
class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    [[nodiscard]] QSize minimumSizeHint() const override;
    // The text as it is drawn at the label's current width.
    [[nodiscard]] QString shown_text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace panel
