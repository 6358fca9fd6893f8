#pragma once

#include <QWidget>

namespace map {

// Keeps its one child widget at a fixed aspect ratio, as large as fits and
// centred, whatever size the layout gives the box.
class AspectRatioBox final : public QWidget {
    Q_OBJECT
public:
    // The world's own shape, 640 x 360.
    static constexpr double DEFAULT_RATIO = 16.0 / 9.0;

    explicit AspectRatioBox(QWidget* parent = nullptr);

    void set_ratio(double width_over_height);
    [[nodiscard]] double ratio() const { return _ratio; }
    // The child's place for a box of this size.
    [[nodiscard]] QRect child_rect(QSize box) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void place_child();

    double _ratio = DEFAULT_RATIO;
};

} // namespace map
