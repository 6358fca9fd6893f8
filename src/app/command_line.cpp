#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <algorithm>

namespace app {

namespace {

// The installed program's name, which the usage and the version line show
// whatever path started it.
constexpr auto PROGRAM_NAME = "hidden-figures";

QString dashed(const QString& name) {
    return name.size() == 1 ? QStringLiteral("-%1").arg(name) : QStringLiteral("--%1").arg(name);
}

QString usage_text(const QList<QCommandLineOption>& options) {
    // QCommandLineParser's own usage text is English; the player reads ours.
    QString text = QStringLiteral("用法：%1 [选项]\n\n"
                                  "谁是真人：多人在线派对游戏的玩家客户端。"
                                  "不带选项时打开游戏窗口，连接构建时设定的游戏服务器。\n\n"
                                  "选项：\n")
                       .arg(QLatin1StringView(PROGRAM_NAME));
    QStringList spellings;
    qsizetype widest = 0;
    for (const QCommandLineOption& option : options) {
        QStringList names;
        for (const QString& name : option.names()) {
            names.append(dashed(name));
        }
        spellings.append(names.join(QStringLiteral(", ")));
        widest = std::max(widest, spellings.last().size());
    }
    for (qsizetype i = 0; i < options.size(); ++i) {
        text += QStringLiteral("  %1  %2\n")
                    .arg(spellings[i].leftJustified(widest), options[i].description());
    }
    return text;
}

} // namespace

CommandLine CommandLine::read(const QStringList& arguments, const QString& version) {
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("显示本帮助并退出"));
    const QCommandLineOption show_version({QStringLiteral("v"), QStringLiteral("version")},
                                          QStringLiteral("显示版本并退出"));
    QCommandLineParser parser;
    // "-help" and "-version" read as the long options, as Qt's own options
    // (-platform, -style) are written with one dash too.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(help);
    parser.addOption(show_version);
    // Unknown options make parse() fail; they are told apart below.
    static_cast<void>(parser.parse(arguments));

    // A request for help or the version is answered even beside arguments we
    // do not know, so that "--help" always helps.
    if (parser.isSet(help)) {
        return {Request::show_help, usage_text({help, show_version})};
    }
    if (parser.isSet(show_version)) {
        return {Request::show_version,
                QStringLiteral("%1 %2\n").arg(QLatin1StringView(PROGRAM_NAME), version)};
    }
    const QString hint =
        QStringLiteral("运行“%1 --help”查看用法。\n").arg(QLatin1StringView(PROGRAM_NAME));
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
        QStringList shown;
        for (const QString& name : unknown) {
            shown.append(dashed(name));
        }
        return {Request::refuse,
                QStringLiteral("未知选项：%1\n").arg(shown.join(QStringLiteral(" "))) + hint};
    }
    if (!parser.positionalArguments().isEmpty()) {
        return {Request::refuse,
                QStringLiteral("不接受参数：%1\n")
                        .arg(parser.positionalArguments().join(QStringLiteral(" "))) +
                    hint};
    }
    return {};
}

int CommandLine::exit_code() const {
    return request == Request::refuse ? 2 : 0;
}

} // namespace app
