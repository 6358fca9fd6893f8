/*
 * Writes colours as style sheet text, either into a single text's own sheet or into the
 * placeholders of a sheet loaded from a resource.
 */
#include "look/style_sheets.h"

#include <QFile>

namespace look {

QString css_colour(const QColor& colour) {
    // Fixed notation with three decimals keeps the opacity free of exponents: half opacity reads
    // about 0.500.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF(), 0, 'f', 3);
}

QString own_text_sheet(const QColor& colour, QStringView more) {
    QString sheet = QStringLiteral("color: %1;").arg(css_colour(colour));
    if (!more.isEmpty()) {
        sheet += QLatin1Char(' ');
        sheet += more;
    }
    return sheet;
}

QString style_sheet_resource(const QString& path, const QHash<QString, QColor>& colours) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QString sheet = QString::fromUtf8(file.readAll());
    for (auto it = colours.cbegin(); it != colours.cend(); ++it) {
        // A placeholder with no entry in colours stays in the sheet as it is.
        sheet.replace(QLatin1Char('@') + it.key() + QLatin1Char('@'), css_colour(it.value()));
    }
    return sheet;
}

} // namespace look
