#pragma once

#include "screens/room_row_record.h"

#include <QList>
#include <QObject>
#include <QString>

#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace screens {

// The rows of the room browser's list: a header, when rooms are left out a
// line under it that says how many (where it shows without scrolling), and
// one row per shown room. A row is made the first
// time a listing needs it and is then reused by later listings (surplus rows
// are hidden), so showing a listing costs what it shows, never what earlier
// listings showed, and looks exactly like rows made afresh.
class RoomListRows final : public QObject {
    Q_OBJECT
public:
    // One row's cells.
    struct Row {
        QLabel* name = nullptr;
        QLabel* bot_count = nullptr;
        QLabel* players = nullptr;
        QPushButton* join = nullptr;
    };

    // Fills list, whose layout is layout; nothing shows before the first
    // show_rows().
    RoomListRows(QWidget& list, QVBoxLayout& layout);

    void show_rows(const RoomRowRecords& records);
    // While a create or join waits, no "进入" can be pressed.
    void set_joining_allowed(bool allowed);

    // The rows shown now, in order.
    [[nodiscard]] const QList<Row>& shown_rows() const { return _shown_rows; }
    // Every row made so far, shown or hidden, in order.
    [[nodiscard]] QList<Row> all_rows() const;
    // Null before the first listing is shown.
    [[nodiscard]] QWidget* header_row() const { return _header; }
    [[nodiscard]] QLabel* left_out_line() const { return _left_out; }

signals:
    // "进入" of a row was pressed and released on the same room.
    void join_pressed(const QString& room_id);
    // Rows were made; their buttons need a place in the focus order.
    void rows_made();

private:
    struct RowState {
        QWidget* widget = nullptr;
        Row cells;
        RoomRowRecord record;
        // The room the row showed when its button went down: a listing that
        // puts another room into the row before the release must not turn
        // the press into a join of that other room.
        QString pressed_room_id;
    };

    void _make_fixed_parts();
    void _make_row();
    void _fill_row(RowState& row, const RoomRowRecord& record);
    void _on_join_clicked(std::size_t index);

    QWidget& _list;
    QVBoxLayout& _layout;
    QWidget* _header = nullptr;
    QLabel* _left_out = nullptr;
    std::vector<RowState> _rows;
    QList<Row> _shown_rows;
    bool _joining_allowed = true;
};

} // namespace screens
