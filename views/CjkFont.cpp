// Choosing the CJK font by the family Qt actually resolves, not by the name asked for.

#include "CjkFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QStringList>

namespace talvex::views {

namespace {

// Song/Ming faces in order of preference: the Windows face, then Debian's Ming faces.
const QStringList& PreferredFamilies() {
    static const QStringList families = {
        QStringLiteral("SimSun"),           QString::fromUtf8("宋体"),
        QStringLiteral("NSimSun"),          QStringLiteral("AR PL UMing CN"),
        QStringLiteral("AR PL UMing TW"),   QStringLiteral("AR PL UMing HK"),
        QStringLiteral("AR PL SungtiL GB"),
    };
    return families;
}

QFont FontOf(const QString& family, int pointSize) {
    QFont font(family, pointSize);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    return font;
}

// The installed families by their own names: families() adds " [foundry]" to a family that more
// than one foundry supplies.
QStringList InstalledFamilies() {
    QStringList names;
    for (QString family : QFontDatabase::families()) {
        const qsizetype foundry = family.lastIndexOf(QStringLiteral(" ["));
        if (foundry > 0 && family.endsWith(u']')) family.truncate(foundry);
        names << family;
    }
    return names;
}

// A font resolves only to an installed family: one that is not installed is passed over without
// loading a face for it (Qt would load the Latin face it falls back to).
bool MayResolve(const QStringList& installed, const QString& family) {
    return installed.contains(family, Qt::CaseInsensitive) ||
           (family == QString::fromUtf8("宋体") &&
            installed.contains(QStringLiteral("SimSun"), Qt::CaseInsensitive));
}

bool Resolves(const QFont& font, const QString& family) {
    const QString resolved = QFontInfo(font).family();
    return resolved.compare(family, Qt::CaseInsensitive) == 0 ||
           (family == QString::fromUtf8("宋体") &&
            resolved.compare(QStringLiteral("SimSun"), Qt::CaseInsensitive) == 0);
}

}  // namespace

bool IsCjkFamily(const QString& family) {
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    return systems.contains(QFontDatabase::SimplifiedChinese) ||
           systems.contains(QFontDatabase::TraditionalChinese);
}

namespace {

// The family SongFont gives at pointSize, looked for once per size (the views and the window ask
// again for every view and dialog).
QString SongFamily(int pointSize) {
    const QStringList installed = InstalledFamilies();
    for (const QString& family : PreferredFamilies()) {
        if (!MayResolve(installed, family)) continue;
        const QFont font = FontOf(family, pointSize);
        if (Resolves(font, family) && IsCjkFamily(QFontInfo(font).family())) return family;
    }
    for (const auto system :
         {QFontDatabase::SimplifiedChinese, QFontDatabase::TraditionalChinese}) {
        for (const QString& family : QFontDatabase::families(system)) {
            if (Resolves(FontOf(family, pointSize), family)) return family;
        }
    }
    return QStringLiteral("SimSun");  // no CJK font installed at all
}

}  // namespace

QFont SongFont(int pointSize) {
    static QHash<int, QString> chosen;
    auto found = chosen.find(pointSize);
    if (found == chosen.end()) found = chosen.insert(pointSize, SongFamily(pointSize));
    return FontOf(found.value(), pointSize);
}

}  // namespace talvex::views
