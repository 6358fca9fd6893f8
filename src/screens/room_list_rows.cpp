/*
 * Keeps a pool of row widgets that grows to the longest listing shown so far and is refilled in
 * place. show_rows builds the header and the left-out line on its first call, adds the rows it
 * lacks, copies the records into them and hides the surplus. A row remembers which room it showed
 * when its button went down, and the join signal goes out on the click if the row still shows that
 * room. The joining flag is kept here and applied again at every refill.
 */
#include "screens/room_list_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace screens {

namespace {

constexpr int CELL_SPACING = 8;
constexpr int NAME_MIN_WIDTH = 120;
constexpr int BOTS_MIN_WIDTH = 50;
constexpr int PLAYERS_MIN_WIDTH = 48;
constexpr int JOIN_WIDTH = 56;

QLabel* make_cell(const QString& text, int min_width, QWidget* row) {
    auto* cell = new QLabel(row);
    // Room names come from other players.
    cell->setTextFormat(Qt::PlainText);
    cell->setText(text);
    cell->setMinimumWidth(min_width);
    return cell;
}

QWidget* make_row(QWidget* list, QHBoxLayout*& layout) {
    auto* row = new QWidget(list);
    layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(CELL_SPACING);
    return row;
}

} // namespace

RoomListRows::RoomListRows(QWidget& list, QVBoxLayout& layout)
    : QObject(&list), _list(list), _layout(layout) {}

void RoomListRows::show_rows(const RoomRowRecords& records) {
    if (_header == nullptr) {
        _make_fixed_parts();
    }
    const auto wanted = static_cast<std::size_t>(records.rows.size());
    // Taken before the loop, since afterwards the pool is large enough in either case and no
    // longer tells whether rows were made.
    const bool making = _rows.size() < wanted;
    while (_rows.size() < wanted) {
        _make_row();
    }
    // Runs over the whole pool, not just the wanted rows: with five rows made and a listing of
    // three, rows 0 to 2 are refilled and shown, and rows 3 and 4 are hidden.
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        RowState& row = _rows[i];
        if (i < wanted) {
            _fill_row(row, records.rows.at(static_cast<qsizetype>(i)));
            row.widget->show();
        } else {
            row.widget->hide();
        }
    }
    _shown_rows.clear();
    for (std::size_t i = 0; i < wanted; ++i) {
        _shown_rows.append(_rows[i].cells);
    }
    if (records.left_out > 0) {
        _left_out->setText(left_out_text(records.left_out, records.rows.size()));
        _left_out->show();
    } else {
        _left_out->hide();
    }
    // Emitted last, so that a slot asking for all_rows() or shown_rows() finds the new rows
    // already filled.
    if (making) {
        emit rows_made();
    }
}

void RoomListRows::set_joining_allowed(bool allowed) {
    _joining_allowed = allowed;
    // Hidden rows are updated too. The record's own joinable still counts, so allowing joins again
    // does not enable the button of a full room.
    for (RowState& row : _rows) {
        row.cells.join->setEnabled(row.record.joinable && _joining_allowed);
    }
}

QList<RoomListRows::Row> RoomListRows::all_rows() const {
    QList<Row> rows;
    rows.reserve(static_cast<qsizetype>(_rows.size()));
    for (const RowState& row : _rows) {
        rows.append(row.cells);
    }
    return rows;
}

void RoomListRows::_make_fixed_parts() {
    QHBoxLayout* layout = nullptr;
    _header = make_row(&_list, layout);
    _header->setProperty("role", QStringLiteral("list-header"));
    QLabel* name = make_cell(QStringLiteral("房间名"), NAME_MIN_WIDTH, _header);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(name, 1);
    layout->addWidget(make_cell(QStringLiteral("机器人数"), BOTS_MIN_WIDTH, _header));
    layout->addWidget(make_cell(QStringLiteral("玩家数"), PLAYERS_MIN_WIDTH, _header));
    // An empty widget as wide as the join button, so that the header's columns stand above the
    // matching cells of the rows.
    auto* spare = new QWidget(_header);
    spare->setFixedWidth(JOIN_WIDTH);
    layout->addWidget(spare);
    _layout.addWidget(_header);

    _left_out = new QLabel(&_list);
    _left_out->setTextFormat(Qt::PlainText);
    _left_out->setProperty("role", QStringLiteral("hint"));
    _left_out->setContentsMargins(8, 4, 8, 4);
    _left_out->hide();
    _layout.addWidget(_left_out);
    // The layout now holds the header at 0, the left-out line at 1 and the stretch at 2. _make_row
    // counts on these positions to insert before the stretch, so the layout must start out empty.
    _layout.addStretch(1);
}

void RoomListRows::_make_row() {
    QHBoxLayout* layout = nullptr;
    RowState row;
    row.widget = make_row(&_list, layout);
    row.widget->setProperty("role", QStringLiteral("list-row"));
    row.cells.name = make_cell(QString(), NAME_MIN_WIDTH, row.widget);
    // A long name is cut at the column's edge instead of widening the list.
    row.cells.name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row.cells.bot_count = make_cell(QString(), BOTS_MIN_WIDTH, row.widget);
    row.cells.players = make_cell(QString(), PLAYERS_MIN_WIDTH, row.widget);
    row.cells.join = new QPushButton(QStringLiteral("进入"), row.widget);
    row.cells.join->setFixedWidth(JOIN_WIDTH);
    row.cells.join->setProperty("role", QStringLiteral("row-button"));
    layout->addWidget(row.cells.name, 1);
    layout->addWidget(row.cells.bot_count);
    layout->addWidget(row.cells.players);
    layout->addWidget(row.cells.join);

    // The slots capture the index and not a reference, because push_back may move the elements of
    // _rows. The index stays right since rows are never removed or reordered.
    const std::size_t index = _rows.size();
    connect(row.cells.join, &QPushButton::pressed, this,
            [this, index] { _rows[index].pressed_room_id = _rows[index].record.room_id; });
    connect(row.cells.join, &QPushButton::clicked, this,
            [this, index] { _on_join_clicked(index); });
    // Rows go after the header, the line of rooms left out and the rows
    // before them.
    _layout.insertWidget(static_cast<int>(index) + 2, row.widget);
    _rows.push_back(std::move(row));
}

// Leaves pressed_room_id alone, so that a refill between press and release can still be noticed on
// the click.
void RoomListRows::_fill_row(RowState& row, const RoomRowRecord& record) {
    row.record = record;
    row.cells.name->setText(record.name);
    row.cells.bot_count->setText(record.bot_count);
    row.cells.players->setText(record.players);
    row.cells.join->setEnabled(record.joinable && _joining_allowed);
}

void RoomListRows::_on_join_clicked(std::size_t index) {
    RowState& row = _rows[index];
    // Taking the id out makes one press count once. If the button went down on room A and a refill
    // put room B into the row, the ids differ and nothing is emitted. The local copy also keeps
    // the id unchanged while slots of join_pressed run, even if they refill the row.
    const QString room_id = std::exchange(row.pressed_room_id, QString());
    if (room_id.isEmpty() || room_id != row.record.room_id) {
        return;
    }
    emit join_pressed(room_id);
}

} // namespace screens
