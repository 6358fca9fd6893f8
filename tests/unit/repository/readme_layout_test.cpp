// The README's layout table is where a newcomer looks for what a folder
// holds; a folder added under src/ without a row there is a folder nobody
// can find.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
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

// The README's table of who decides each part of the match screen names
// classes and functions; one renamed or removed leaves the table pointing at
// nothing.
QString section_of_readme(const QString& heading) {
    QFile readme(QStringLiteral(CLIENT_SOURCE_DIR "/README.md"));
    EXPECT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(heading);
    if (start < 0) {
        return {};
    }
    const qsizetype end = text.indexOf(QStringLiteral("\n## "), start + heading.size());
    return text.mid(start, end < 0 ? -1 : end - start);
}

QString all_headers_of_src() {
    QString headers;
    QDirIterator files(QStringLiteral(CLIENT_SOURCE_DIR "/src"), {QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        headers += QString::fromUtf8(file.readAll());
    }
    return headers;
}

TEST(ReadmeLayout, EveryNameInTheMatchScreenTableIsDeclaredInSrc) {
    const QString table =
        section_of_readme(QStringLiteral("## Who decides what on the match screen"));
    ASSERT_FALSE(table.isEmpty()) << "no match screen table in the README";
    const QString headers = all_headers_of_src();
    // `Name` or `name()`: a class, a struct or a function; folders and file
    // names hold a slash or a dot and are left to the layout table.
    static const QRegularExpression name_in_ticks(
        QStringLiteral("`([A-Za-z_][A-Za-z0-9_]*)(\\(\\))?`"));
    int checked = 0;
    for (auto match = name_in_ticks.globalMatch(table); match.hasNext();) {
        const auto found = match.next();
        const QString name = found.captured(1);
        const bool is_function = found.hasCaptured(2);
        const QRegularExpression declared(
            is_function ? QStringLiteral("\\b%1\\(").arg(name)
                        : QStringLiteral("\\b(class|struct)\\s+%1\\b[^;]").arg(name));
        EXPECT_TRUE(declared.match(headers).hasMatch())
            << name.toStdString()
            << " in the README's match screen table is declared nowhere in src/";
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

} // namespace
