#include "sound_preloads_generator.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace sound_tools {

namespace {

const QStringList SOUND_ENDINGS = {QStringLiteral(".mp3"), QStringLiteral(".ogg"),
                                   QStringLiteral(".wav")};

// Names within the project, always with "/" and without a trailing one.
QString project_path(const QString& folder, const QString& name) {
    QString base = folder;
    if (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    return base + QLatin1Char('/') + name;
}

// Every entry of a folder, hidden ones included, in listing order.
QFileInfoList entries_of(const QDir& dir) {
    return dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Unsorted);
}

// A C++ string literal for a project path.
QString literal(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QStringLiteral("QStringLiteral(\"%1\")").arg(escaped);
}

const char* const GENERATED_NOTICE =
    "// Generated automatically by tools/generate_sound_preloads: do not edit by hand.\n"
    "// After adding or removing sound effects, run the generator once from the development "
    "environment.\n";

} // namespace

SoundPreloadsGenerator::SoundPreloadsGenerator(QString project_root, LogSink log)
    : _project_root(std::move(project_root)), _log(std::move(log)) {}

bool SoundPreloadsGenerator::code_order_less(const QString& a, const QString& b) {
    // UTF-8 byte order is code point order.
    return a.toUtf8() < b.toUtf8();
}

void SoundPreloadsGenerator::log(const QString& message) const {
    const QString line = QString::fromLatin1(LOG_PREFIX) + message;
    if (_log) {
        _log(line);
        return;
    }
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

QStringList SoundPreloadsGenerator::list_sound_files(const QString& category) const {
    const QString folder = project_path(QString::fromLatin1(AUDIO_ROOT), category);
    const QDir dir(QDir(_project_root).filePath(folder));
    QStringList files;
    for (const QFileInfo& entry : entries_of(dir)) {
        const QString name = entry.fileName();
        // No descent into sub-folders; hidden files (editor and system
        // droppings such as "._oath-1.mp3") are no sounds either.
        if (entry.isDir() || name.startsWith(QLatin1Char('.')) ||
            name.endsWith(QStringLiteral(".import"))) {
            continue;
        }
        const QString lower = name.toLower();
        const bool is_sound = std::ranges::any_of(
            SOUND_ENDINGS, [&lower](const QString& ending) { return lower.endsWith(ending); });
        if (is_sound) {
            files << project_path(folder, name);
        }
    }
    return files;
}

std::optional<SoundPreloadsGenerator::Table> SoundPreloadsGenerator::scan() const {
    const QDir root(QDir(_project_root).filePath(QString::fromLatin1(AUDIO_ROOT)));
    if (!root.exists() || !root.isReadable()) {
        return std::nullopt;
    }
    Table table;
    for (const QFileInfo& entry : entries_of(root)) {
        const QString name = entry.fileName();
        if (name.startsWith(QLatin1Char('.')) || !entry.isDir()) {
            continue;
        }
        QStringList files = list_sound_files(name);
        if (files.isEmpty()) {
            continue;
        }
        std::ranges::sort(files, &SoundPreloadsGenerator::code_order_less);
        table.insert(name, files);
    }
    return table;
}

SoundPreloadsGenerator::Sources SoundPreloadsGenerator::build_sources(const Table& table) {
    QStringList categories = table.keys();
    std::ranges::sort(categories, &SoundPreloadsGenerator::code_order_less);

    Sources sources;
    sources.header =
        QString::fromLatin1(GENERATED_NOTICE) +
        QStringLiteral(
            "#pragma once\n"
            "\n"
            "#include \"sound/sound_effects_table.h\"\n"
            "\n"
            "namespace sound {\n"
            "\n"
            "// The sound categories and their files, loaded together with the table\n"
            "// when SoundEffects starts.\n"
            "class SoundEffectsPreloads {\n"
            "public:\n"
            "    // Category -> its files as project paths, both in character-code order.\n"
            "    [[nodiscard]] static const SoundEffectsTable& get_streams();\n"
            "};\n"
            "\n"
            "} // namespace sound\n");

    QString body;
    for (const QString& category : std::as_const(categories)) {
        body += QStringLiteral("        {%1,\n         {\n").arg(literal(category));
        for (const QString& file : table.value(category)) {
            body += QStringLiteral("             %1,\n").arg(literal(file));
        }
        body += QStringLiteral("         }},\n");
    }
    sources.source =
        QString::fromLatin1(GENERATED_NOTICE) +
        QStringLiteral("#include \"sound/sound_effects_preloads.h\"\n"
                       "\n"
                       "namespace sound {\n"
                       "\n"
                       "const SoundEffectsTable& SoundEffectsPreloads::get_streams() {\n"
                       "    static const SoundEffectsTable streams{\n") +
        body +
        QStringLiteral("    };\n"
                       "    return streams;\n"
                       "}\n"
                       "\n"
                       "} // namespace sound\n");
    return sources;
}

SoundPreloadsGenerator::Outcome SoundPreloadsGenerator::run() {
    const QString audio_root = QString::fromLatin1(AUDIO_ROOT);
    const std::optional<Table> table = scan();
    if (!table) {
        log(QStringLiteral("无法打开: ") + audio_root);
        return Outcome::cannot_open_audio_root;
    }
    if (table->isEmpty()) {
        log(QStringLiteral("未在 ") + audio_root + QStringLiteral(" 下找到任何音效子目录"));
        return Outcome::no_categories;
    }

    const Sources sources = build_sources(*table);
    const QString output_base = QString::fromLatin1(OUTPUT_BASE);
    const std::pair<QString, const QString*> outputs[] = {
        {output_base + QStringLiteral(".h"), &sources.header},
        {output_base + QStringLiteral(".cpp"), &sources.source},
    };
    // Both files are opened before either is replaced, and QSaveFile leaves a
    // file untouched until its commit, so a failure writes nothing.
    QSaveFile header_file(QDir(_project_root).filePath(outputs[0].first));
    QSaveFile source_file(QDir(_project_root).filePath(outputs[1].first));
    QSaveFile* files[] = {&header_file, &source_file};
    for (int i = 0; i < 2; ++i) {
        // QSaveFile would create a missing folder's file only if the folder
        // existed; a path that is a folder cannot be replaced either.
        if (QFileInfo(files[i]->fileName()).isDir() || !files[i]->open(QIODevice::WriteOnly)) {
            log(QStringLiteral("无法写入: ") + outputs[i].first);
            return Outcome::cannot_write;
        }
    }
    for (int i = 0; i < 2; ++i) {
        const QByteArray bytes = outputs[i].second->toUtf8();
        if (files[i]->write(bytes) != bytes.size()) {
            log(QStringLiteral("无法写入: ") + outputs[i].first);
            return Outcome::cannot_write;
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (!files[i]->commit()) {
            log(QStringLiteral("无法写入: ") + outputs[i].first);
            return Outcome::cannot_write;
        }
    }
    log(QStringLiteral("已写入 ") + output_base + QStringLiteral("，共 ") +
        QString::number(table->size()) + QStringLiteral(" 个目录"));
    return Outcome::written;
}

} // namespace sound_tools
