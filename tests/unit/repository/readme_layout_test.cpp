// The README's layout table is where a newcomer looks for what a folder
// holds; a folder added under src/ without a row there is a folder nobody
// can find.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The README's rows, each the text of one line that starts a table row.
QStringList layout_rows() {
    QFile readme(QStringLiteral(CLIENT_SOURCE_DIR "/README.md"));
    EXPECT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList rows;
    for (const QString& line : QString::fromUtf8(readme.readAll()).split(u'\n')) {
        if (line.startsWith(QStringLiteral("| `src/"))) {
            rows.append(line);
        }
    }
    return rows;
}

TEST(ReadmeLayout, EveryFolderUnderSrcHasItsRow) {
    const QStringList rows = layout_rows();
    ASSERT_FALSE(rows.isEmpty()) << "no layout table in the README";
    const QDir src(QStringLiteral(CLIENT_SOURCE_DIR "/src"));
    QDirIterator folders(src.path(), QDir::Dirs | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    int checked = 0;
    while (folders.hasNext()) {
        const QString name = QStringLiteral("`src/%1/`").arg(src.relativeFilePath(folders.next()));
        const bool listed = std::any_of(rows.begin(), rows.end(), [&name](const QString& row) {
            // The folder column is the first cell of the row.
            return row.section(u'|', 1, 1).contains(name);
        });
        EXPECT_TRUE(listed) << name.toStdString() << " has no row in the README's layout table";
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

} // namespace
